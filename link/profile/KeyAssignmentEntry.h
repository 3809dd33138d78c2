#pragma once

#include "link/profile/KeyFunction.h"

// One key of a device's key table: what it does now and what it does by
// default ("Assignment" and "DefaultAssignment" of a profile's "KeyList").
struct KeyAssignmentEntry {
    KeyFunction current;
    KeyFunction defaultFunction;
};
static_assert(sizeof(KeyAssignmentEntry) == 12, "KeyAssignmentEntry is 12 bytes");

// Key tables never hold more keys than a keyboard page has key buttons.
constexpr int kMaxKeyCount = 170;
