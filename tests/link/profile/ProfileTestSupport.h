#pragma once

#include "../TempFolder.h"

#include "link/JsonFile.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// JSON text to a value; tests write their fixtures as text.
inline Json::Value ParseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text << errors;
    return value;
}

inline Json::Value ReadBack(const std::wstring& path)
{
    return ReadJsonFile(path.c_str());
}

// A profile folder with the device's default profile in it.
class ProfileFolder {
public:
    std::wstring ProfilePath() const { return m_folder.File(L"profile.Json"); }
    std::wstring DefaultPath() const { return m_folder.File(L"default.Json"); }
    std::wstring File(const std::wstring& name) const { return m_folder.File(name); }

    void WriteDefault(const std::string& text) { ASSERT_TRUE(WriteRawFile(DefaultPath(), text)); }
    void WriteProfile(const std::string& text) { ASSERT_TRUE(WriteRawFile(ProfilePath(), text)); }

    // Points a store at the folder and loads its profile file.
    template <class Store>
    Json::Value Load(Store& store) const
    {
        store.SetDefaultProfilePath(DefaultPath().c_str());
        store.SetProfilePath(ProfilePath().c_str());
        return store.LoadProfile(ProfilePath().c_str());
    }

private:
    TempFolder m_folder;
};
