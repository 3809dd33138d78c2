// Macro files as the benches hand them to the program: in the layout the macro editor writes, with as many
// actions as a bench wants (key A pressed and released in turn, 10 ms apart).
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace bench {

inline std::string MacroFileText(int events, const std::string& guid)
{
    std::string text = "{\n   \"Events\" : [\n";
    for (int i = 0; i < events; ++i) {
        text += "      {\n         \"Action\" : \"";
        text += i % 2 == 0 ? "down" : "up";
        text += "\",\n         \"Button\" : 4,\n         \"Delay\" : \"10\",\n         \"Type\" : 10\n      }";
        text += i + 1 < events ? ",\n" : "\n";
    }
    return text + "   ],\n   \"Guid\" : \"" + guid + "\",\n   \"MacroName\" : \"bench\",\n   \"Version\" : 64\n}\n";
}

inline std::string ReadTextFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteTextFile(const std::wstring& path, const std::string& text)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace bench
