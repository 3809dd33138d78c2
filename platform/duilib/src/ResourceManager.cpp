// CResourceManager: the skin's resource index and the language texts.
#include "Internal.h"
#include "PaintSupport.h"
#include <pugixml.hpp>
#include <map>

namespace DuiLib {

using namespace detail;

// Maps skin ids to image and XML paths and text ids to display strings, all held in one
// process-wide instance. LoadResource fills the two path tables and LoadLanguage the text table,
// both through LoadXmlDocument, which takes either inline XML or a file name. Lookups return
// pointers into this stored state, so a caller may use one only until its entry is replaced or
// cleared. Changing image paths also drops kept drawings, while changed texts reach open windows
// through ReloadText.
struct CResourceManager::Impl {
    std::map<std::wstring, std::wstring> images;
    std::map<std::wstring, std::wstring> xmls;
    std::map<std::wstring, std::wstring> texts;
    std::wstring language;
    IQueryControlText* query = NULL;
    std::wstring lastQueried;   // keeps a queried text alive for the caller
};

CResourceManager::CResourceManager() : m_pImpl(new Impl) {}
CResourceManager::~CResourceManager() { delete m_pImpl; }

CResourceManager* CResourceManager::GetInstance()
{
    static CResourceManager instance;
    return &instance;
}

// Empties the tables but keeps the instance and the language name, so resources can be loaded
// again afterwards.
void CResourceManager::Release()
{
    ForgetKeptDrawings();  // image ids lead nowhere now
    m_pImpl->images.clear();
    m_pImpl->xmls.clear();
    m_pImpl->texts.clear();
    m_pImpl->query = NULL;
}

static bool LoadXmlDocument(pugi::xml_document& doc, LPCTSTR xml, CDuiString& where)
{
    // Leading blanks and a byte order mark are skipped only to find the first real character:
    // "\r\n <Res>" is parsed as inline XML, while "lang.xml" is resolved as a file.
    LPCTSTR text = xml;
    while (*text == L' ' || *text == L'\r' || *text == L'\n' || *text == L'\t' || *text == 0xFEFF) ++text;
    pugi::xml_parse_result result;
    if (*text == L'<') {
        where = _T("<inline xml>");
        std::string utf8 = WideToUtf8(text);
        result = doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    } else {
        where = ResolveSkinPath(xml);
        if (!FileExists(where)) {
            Log(_T("resource file \"%s\" not found"), where.GetData());
            return false;
        }
        result = doc.load_file(where.GetData(), pugi::parse_default, pugi::encoding_auto);
    }
    if (!result) {
        Log(_T("resource file \"%s\" cannot be read: %s"), where.GetData(), Utf8ToWide(result.description()).c_str());
        return false;
    }
    return true;
}

bool CResourceManager::LoadResource(STRINGorID xml, LPCTSTR type)
{
    // A numeric resource id is carried in the pointer value itself, so it must be refused before
    // anything reads it as a string.
    if (IS_INTRESOURCE(xml.m_lpstr) || xml.m_lpstr == NULL) return false;
    pugi::xml_document doc;
    CDuiString where;
    if (!LoadXmlDocument(doc, xml.m_lpstr, where)) return false;
    // <Res><Image|Xml><Item id=".." path=".."/></..></Res>
    for (pugi::xml_node group : doc.document_element().children()) {
        std::wstring kind = Utf8ToWide(group.name());
        std::map<std::wstring, std::wstring>* table = NULL;
        if (_wcsicmp(kind.c_str(), L"Image") == 0) table = &m_pImpl->images;
        else if (_wcsicmp(kind.c_str(), L"Xml") == 0) table = &m_pImpl->xmls;
        if (table == NULL) continue;
        for (pugi::xml_node item : group.children()) {
            std::wstring id = Utf8ToWide(item.attribute("id").value());
            std::wstring path = Utf8ToWide(item.attribute("path").value());
            // Loads add up: an id already present takes the new path, and other entries stay.
            // Items lacking an id or path are skipped.
            if (!id.empty() && !path.empty()) (*table)[id] = path;
        }
    }
    ForgetKeptDrawings();  // an image id may lead to another file now
    return true;
}

void CResourceManager::ResetResourceMap()
{
    ForgetKeptDrawings();
    m_pImpl->images.clear();
    m_pImpl->xmls.clear();
}

LPCTSTR CResourceManager::GetImagePath(LPCTSTR lpstrId)
{
    if (lpstrId == NULL) return NULL;
    auto it = m_pImpl->images.find(lpstrId);
    return it == m_pImpl->images.end() ? NULL : it->second.c_str();
}

LPCTSTR CResourceManager::GetXmlPath(LPCTSTR lpstrId)
{
    if (lpstrId == NULL) return NULL;
    auto it = m_pImpl->xmls.find(lpstrId);
    return it == m_pImpl->xmls.end() ? NULL : it->second.c_str();
}

// Stores the name only and loads no texts; NULL becomes an empty name.
void CResourceManager::SetLanguage(LPCTSTR pstrLanguage) { m_pImpl->language = pstrLanguage ? pstrLanguage : L""; }
LPCTSTR CResourceManager::GetLanguage() { return m_pImpl->language.c_str(); }

bool CResourceManager::LoadLanguage(LPCTSTR pstrXml)
{
    if (pstrXml == NULL || *pstrXml == 0) return false;
    pugi::xml_document doc;
    CDuiString where;
    // Returning here on failure leaves the current texts in place.
    if (!LoadXmlDocument(doc, pstrXml, where)) return false;
    // Texts of the new language replace the current ones.
    m_pImpl->texts.clear();
    for (pugi::xpath_node n : doc.select_nodes("//Text")) {
        pugi::xml_node t = n.node();
        std::wstring id = Utf8ToWide(t.attribute("id").value());
        if (id.empty()) continue;
        pugi::xml_attribute value = t.attribute("value");
        // A value attribute wins even when empty: value="" with body "Hi" stores an empty text,
        // and "Hi" is used only without the attribute.
        m_pImpl->texts[id] = value ? Utf8ToWide(value.value()) : Utf8ToWide(t.child_value());
    }
    return true;
}

// The pointer is borrowed and never deleted here, so the object must live until it is replaced or
// Release drops it.
void CResourceManager::SetTextQueryInterface(IQueryControlText* pInterface) { m_pImpl->query = pInterface; }

// Tries the loaded texts, then the query interface, then hands back the id itself, so only a NULL
// id gives NULL.
LPCTSTR CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType)
{
    if (lpstrId == NULL) return NULL;
    auto it = m_pImpl->texts.find(lpstrId);
    if (it != m_pImpl->texts.end()) return it->second.c_str();
    if (m_pImpl->query) {
        LPCTSTR answer = m_pImpl->query->QueryControlText(lpstrId, lpstrType);
        if (answer != NULL) {
            // There is one slot, so the next answered query overwrites the text returned before.
            m_pImpl->lastQueried = answer;
            return m_pImpl->lastQueried.c_str();
        }
    }
    return lpstrId;
}

void CResourceManager::ReloadText()
{
    // Texts are looked up when drawn: every window lays out and repaints.
    CStdPtrArray& managers = AllManagers();
    for (int i = 0; i < managers.GetSize(); ++i) {
        CPaintManagerUI* pm = static_cast<CPaintManagerUI*>(managers[i]);
        // A window may have no root control yet.
        if (pm->GetRoot()) pm->GetRoot()->NeedUpdate();
        pm->NeedUpdate();
    }
}

void CResourceManager::ResetTextMap() { m_pImpl->texts.clear(); }

} // namespace DuiLib
