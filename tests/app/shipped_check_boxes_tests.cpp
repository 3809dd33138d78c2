// Every check box of the shipped skin shows whether it is checked: it names a picture for its checked state
// (a file of the skin folder), or a background or text colour of its own for that state. A check box without
// any of them looks the same checked and unchecked, and a click on it seems to do nothing.
#include "UiTestEnvironment.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

const wchar_t* const kLayoutFolders[] = {L"", L"XML\\CustomControlXML\\", L"XML\\DeviceXml\\", L"XML\\Menus\\"};

std::vector<std::wstring> ShippedLayouts()
{
    std::vector<std::wstring> files;
    for (const wchar_t* folder : kLayoutFolders) {
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(SkinFolder() + folder, missing))
            if (entry.path().extension() == L".xml") files.push_back(folder + entry.path().filename().wstring());
    }
    return files;
}

using Attributes = std::map<std::string, std::string>;

// A "Style" value is a run of attributes; they come first and the element's own override them.
Attributes ParseAttributes(const std::string& run)
{
    Attributes attributes;
    pugi::xml_document element;
    if (!element.load_string(("<e " + run + "/>").c_str())) return attributes;
    for (const pugi::xml_attribute& a : element.first_child().attributes()) attributes[a.name()] = a.value();
    return attributes;
}

std::string PictureFile(const std::string& image)
{
    std::smatch match;
    static const std::regex quoted("file='([^']*)'");
    return std::regex_search(image, match, quoted) ? match[1].str() : image;
}

bool SkinFileExists(const std::string& relative)
{
    return !relative.empty() &&
           GetFileAttributesW((SkinFolder() + std::wstring(relative.begin(), relative.end())).c_str()) !=
               INVALID_FILE_ATTRIBUTES;
}

// Why the check box cannot show its state; empty when it can.
std::string StateProblem(const Attributes& a)
{
    const auto value = [&](const char* name) {
        const auto it = a.find(name);
        return it == a.end() ? std::string() : it->second;
    };
    if (!value("selectedimage").empty())
        return SkinFileExists(PictureFile(value("selectedimage"))) ? "" : "its checked picture is missing";
    if (!value("selectedbkcolor").empty() && value("selectedbkcolor") != value("bkcolor")) return "";
    if (!value("selectedtextcolor").empty() && value("selectedtextcolor") != value("textcolor")) return "";
    return "it looks the same checked and unchecked";
}

TEST(ShippedCheckBoxes, EveryCheckBoxShowsWhetherItIsChecked)
{
    const std::vector<std::wstring> layouts = ShippedLayouts();
    ASSERT_GE(layouts.size(), 30u) << "the shipped layouts were not found";
    int checkBoxes = 0;
    for (const std::wstring& layout : layouts) {
        const std::string where(layout.begin(), layout.end());
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file((SkinFolder() + layout).c_str())) << where;
        std::map<std::string, std::string> styles;
        for (const pugi::xpath_node& style : document.select_nodes("//Style"))
            styles[style.node().attribute("name").value()] = style.node().attribute("value").value();
        for (const pugi::xpath_node& found : document.select_nodes("//CheckBox")) {
            ++checkBoxes;
            const pugi::xml_node box = found.node();
            Attributes attributes;
            if (const char* style = box.attribute("style").value(); *style != '\0')
                attributes = ParseAttributes(styles[style]);
            for (const pugi::xml_attribute& a : box.attributes()) attributes[a.name()] = a.value();
            const std::string problem = StateProblem(attributes);
            EXPECT_TRUE(problem.empty()) << where << " " << box.attribute("name").value() << ": " << problem;
        }
    }
    EXPECT_GT(checkBoxes, 20);
}

}  // namespace
