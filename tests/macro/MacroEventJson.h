// One event of a macro or recoil file's "Events" array, as the editors write it. The delay is a number or a
// string: the files hold both.
#pragma once

#include <json/json.h>

inline Json::Value MacroEventJson(const char* action, int type, int button, const Json::Value& delay)
{
    Json::Value event;
    event["Action"] = action;
    event["Type"] = type;
    event["Button"] = button;
    event["Delay"] = delay;
    return event;
}
