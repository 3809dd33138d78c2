// CResourceManager: the skin's resource index ("res.xml": names of layouts and
// images) and the language texts (text key -> text of the current language).
//
// res.xml:      <Res><Xml><Item id="XML_MAIN" path="main.xml"/></Xml>
//                    <Image><Item id="logo" path="common/logo.png"/></Image></Res>
// language file: <Language><Text id="message_text_2" value="..."/> ...</Language>
#pragma once

#include "duilib/Core/UIManager.h"

namespace DuiLib {

// Asked for a text key the language file does not hold.
class IQueryControlText {
public:
    virtual ~IQueryControlText() {}
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;
};

class UILIB_API CResourceManager {
public:
    static CResourceManager* GetInstance();
    void Release();                                  // frees all tables (the instance stays usable)

    // Loads the resource index (file relative to the resource path, or XML text).
    bool LoadResource(STRINGorID xml, LPCTSTR type = NULL);
    void ResetResourceMap();
    LPCTSTR GetImagePath(LPCTSTR lpstrId);           // NULL when the index has no such name
    LPCTSTR GetXmlPath(LPCTSTR lpstrId);

    // Language name (informational) and language file (replaces the current texts).
    void SetLanguage(LPCTSTR pstrLanguage);
    LPCTSTR GetLanguage();
    bool LoadLanguage(LPCTSTR pstrXml);
    void SetTextQueryInterface(IQueryControlText* pInterface);
    // The text of a key, else the query interface's answer, else the key itself.
    LPCTSTR GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = NULL);
    // Repaints every control of every window so that resource texts show the new language.
    void ReloadText();
    void ResetTextMap();

private:
    CResourceManager();
    ~CResourceManager();
    struct Impl;
    Impl* m_pImpl;
};

} // namespace DuiLib
