// CDialogBuilder: XML layout -> control tree (pugixml).
#include "Internal.h"
#include "duilib/Core/UIInvalidateBatch.h"
#include <pugixml.hpp>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace DuiLib {

using namespace detail;

// State kept between the two Create overloads: the first fills it from a name or text, the second
// builds from it. `source` is the file path or a fixed label for inline text, and serves the
// messages.
struct CDialogBuilder::Impl {
    // May be the same document other builders hold through the layout cache, hence const: building
    // must not change it.
    std::shared_ptr<const pugi::xml_document> doc;
    bool loaded = false;
    CDuiString source;
    CDuiString lastError;
};

CDialogBuilder::CDialogBuilder() : m_pImpl(new Impl) {}

namespace {

// Layout files parsed once: the program builds the same panel layouts for each of its device pages. A file
// that changes on disk (size or time) is parsed again. The parsed documents are only read afterwards.
struct ParsedLayout {
    // Write time and size together are the stamp that LoadLayoutFile compares with the file on
    // disk.
    FILETIME written;
    DWORD size;
    std::shared_ptr<const pugi::xml_document> doc;
};

// Keyed by the path text exactly as given, so two spellings of one path are parsed and kept
// separately. Use it only with ParsedLayoutsLock held.
std::map<std::wstring, ParsedLayout>& ParsedLayouts()
{
    static std::map<std::wstring, ParsedLayout> layouts;
    return layouts;
}

std::mutex& ParsedLayoutsLock()
{
    static std::mutex lock;
    return lock;
}

// Returns the kept document while the file's stamp is unchanged, otherwise parses the file and
// keeps the new one. NULL means the parse failed, with the reason in `result`.
std::shared_ptr<const pugi::xml_document> LoadLayoutFile(const CDuiString& path, pugi::xml_parse_result& result)
{
    // The stamp is read before the parse. If the file is rewritten in between, the older stamp is
    // stored with the document and the next call parses again.
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    const bool known = ::GetFileAttributesExW(path.GetData(), GetFileExInfoStandard, &attributes) != FALSE;
    // Held through the parse as well, so two threads asking for the same new file do not both
    // parse it.
    std::lock_guard<std::mutex> lock(ParsedLayoutsLock());
    auto& layouts = ParsedLayouts();
    auto found = layouts.find(path.GetData());
    if (known && found != layouts.end() && found->second.size == attributes.nFileSizeLow &&
        ::CompareFileTime(&found->second.written, &attributes.ftLastWriteTime) == 0) {
        // A fresh parse result does not read as success, so a cache hit has to set it or Create
        // would report an error.
        result.status = pugi::status_ok;
        return found->second.doc;
    }
    auto doc = std::make_shared<pugi::xml_document>();
    result = doc->load_file(path.GetData(), pugi::parse_default, pugi::encoding_auto);
    // A failed parse is not kept, so the next request tries the file again.
    if (!result) return nullptr;
    // Without a stamp the document is still returned but not kept. Replacing an entry does not
    // disturb a builder that holds the old document, since the pointer is shared.
    if (known) layouts[path.GetData()] = {attributes.ftLastWriteTime, attributes.nFileSizeLow, doc};
    return doc;
}

} // namespace
CDialogBuilder::~CDialogBuilder() { delete m_pImpl; }

static std::wstring W(const pugi::char_t* s) { return Utf8ToWide(s); }

CControlUI* CDialogBuilder::CreateBuiltinControl(LPCTSTR pstrClass)
{
    typedef std::function<CControlUI*()> Factory;
    // Keys must be lower case, because the lookup folds the class name first; an entry with a
    // capital letter would never be found.
    static const std::map<std::wstring, Factory> kBuiltins = {
        { L"control", [] { return new CControlUI; } },
        { L"container", [] { return new CContainerUI; } },
        { L"verticallayout", [] { return new CVerticalLayoutUI; } },
        { L"horizontallayout", [] { return new CHorizontalLayoutUI; } },
        { L"tablayout", [] { return new CTabLayoutUI; } },
        { L"tilelayout", [] { return new CTileLayoutUI; } },
        { L"label", [] { return new CLabelUI; } },
        { L"text", [] { return new CLabelUI; } },
        { L"button", [] { return new CButtonUI; } },
        { L"option", [] { return new COptionUI; } },
        { L"checkbox", [] { return new CCheckBoxUI; } },
        { L"progress", [] { return new CProgressUI; } },
        { L"slider", [] { return new CSliderUI; } },
        { L"edit", [] { return new CEditUI; } },
        { L"richedit", [] { return new CRichEditUI; } },
        { L"scrollbar", [] { return new CScrollBarUI; } },
        { L"list", [] { return new CListUI; } },
        { L"listlabelelement", [] { return new CListLabelElementUI; } },
        { L"listcontainerelement", [] { return new CListContainerElementUI; } },
        { L"listelement", [] { return new CListLabelElementUI; } },
        { L"combo", [] { return new CComboUI; } },
        { L"colorpalette", [] { return new CColorPaletteUI; } },
        { L"menu", [] { return new CMenuUI; } },
        { L"menuelement", [] { return new CMenuElementUI; } },
    };
    if (pstrClass == NULL) return NULL;
    std::wstring key(pstrClass);
    // Folds only A to Z, so the result does not depend on the locale: "VerticalLayout" becomes
    // "verticallayout".
    for (auto& c : key)
        if (c >= L'A' && c <= L'Z') c = (wchar_t)(c + (L'a' - L'A'));
    auto it = kBuiltins.find(key);
    return it == kBuiltins.end() ? NULL : it->second();
}

// Tag -> control: the layer's classes, then the factory (the tag itself, then
// "C" + tag + "UI"), then the builder callback; NULL skips the element.
static CControlUI* CreateForTag(const std::wstring& tag, IDialogBuilderCallback* pCallback)
{
    // The built-in classes come first, so neither the factory nor the callback can replace one of
    // them under the same tag.
    CControlUI* p = CDialogBuilder::CreateBuiltinControl(tag.c_str());
    if (p) return p;
    CControlFactory* factory = CControlFactory::GetInstance();
    p = factory->CreateControl(tag.c_str());
    if (p) return p;
    // For example, the tag "Foo" is tried here as the class "CFooUI".
    p = factory->CreateControl((L"C" + tag + L"UI").c_str());
    if (p) return p;
    if (pCallback) p = pCallback->CreateControl(tag.c_str());
    return p;
}

// True for elements that describe resources or the window instead of a control. ParseChildren
// passes over them, and Create hands them to ApplyResourceElement.
static bool IsResourceTag(const std::wstring& tag)
{
    static const wchar_t* kTags[] = { L"Image", L"Font", L"Default", L"Style", L"Window" };
    for (auto t : kTags)
        if (NameIs(tag.c_str(), t)) return true;
    return false;
}

static void ApplyWindowAttributes(const pugi::xml_node& node, CPaintManagerUI* pm)
{
    // Attributes are applied in document order, names are compared without regard to case, and a
    // name not listed here is ignored.
    for (pugi::xml_attribute a : node.attributes()) {
        std::wstring name = W(a.name()), value = W(a.value());
        LPCTSTR n = name.c_str(), v = value.c_str();
        if (_wcsicmp(n, L"size") == 0) { SIZE s = ParseSize(v); pm->SetInitSize(s.cx, s.cy); }
        else if (_wcsicmp(n, L"sizebox") == 0) { RECT r = ParseRect(v); pm->SetSizeBox(r); }
        else if (_wcsicmp(n, L"caption") == 0) { RECT r = ParseRect(v); pm->SetCaptionRect(r); }
        else if (_wcsicmp(n, L"roundcorner") == 0) { SIZE s = ParseSize(v); pm->SetRoundCorner(s.cx, s.cy); }
        else if (_wcsicmp(n, L"mininfo") == 0) { SIZE s = ParseSize(v); pm->SetMinInfo(s.cx, s.cy); }
        else if (_wcsicmp(n, L"maxinfo") == 0) { SIZE s = ParseSize(v); pm->SetMaxInfo(s.cx, s.cy); }
        else if (_wcsicmp(n, L"opacity") == 0 || _wcsicmp(n, L"alpha") == 0) pm->SetOpacity((BYTE)ParseInt(v));
        else if (_wcsicmp(n, L"disabledfontcolor") == 0) pm->SetDefaultDisabledColor(ParseColor(v));
        else if (_wcsicmp(n, L"defaultfontcolor") == 0) pm->SetDefaultFontColor(ParseColor(v));
        else if (_wcsicmp(n, L"linkfontcolor") == 0) pm->SetDefaultLinkFontColor(ParseColor(v));
        else if (_wcsicmp(n, L"selectedcolor") == 0) pm->SetDefaultSelectedBkColor(ParseColor(v));
        else if (_wcsicmp(n, L"noactivate") == 0) pm->SetNoActivate(ParseBool(v));
    }
}

static void ApplyResourceElement(const pugi::xml_node& node, CPaintManagerUI* pm)
{
    std::wstring tag = W(node.name());
    // An absent attribute reads as empty text, so callers need no separate check for it.
    auto attr = [&node](const char* n) { return W(node.attribute(n).value()); };
    bool shared = ParseBool(attr("shared").c_str());
    if (_wcsicmp(tag.c_str(), L"Font") == 0) {
        std::wstring face = attr("name");
        int size = node.attribute("size").as_int(12);
        bool bold = ParseBool(attr("bold").c_str()), underline = ParseBool(attr("underline").c_str()),
             italic = ParseBool(attr("italic").c_str());
        // The font is registered only when it has an id, while "default" is handled on its own
        // below: one element can do both, or set the default font without an id.
        if (!node.attribute("id").empty())
            pm->AddFont(node.attribute("id").as_int(), face.c_str(), size, bold, underline, italic, shared);
        if (ParseBool(attr("default").c_str())) pm->SetDefaultFont(face.c_str(), size, bold, underline, italic, shared);
    } else if (_wcsicmp(tag.c_str(), L"Image") == 0) {
        std::wstring name = attr("name");
        if (!name.empty()) pm->AddImage(name.c_str(), NULL, ParseColor(attr("mask").c_str()), false, shared);
    } else if (_wcsicmp(tag.c_str(), L"Default") == 0) {
        pm->AddDefaultAttributeList(attr("name").c_str(), attr("value").c_str(), shared);
    } else if (_wcsicmp(tag.c_str(), L"Style") == 0) {
        pm->AddStyle(attr("name").c_str(), attr("value").c_str(), shared);
    }
}

namespace {

// Passed by reference through the whole recursion, and handed on to the builders of included
// layouts, so the entire tree shares one callback and one manager.
struct BuildContext {
    IDialogBuilderCallback* callback;
    CPaintManagerUI* pm;
};

} // namespace

static CControlUI* ParseChildren(const pugi::xml_node& parentNode, CControlUI* pParent, BuildContext& ctx);

// Builds the named layout `count` times. Each copy is attached to pParent inside its own Create
// call, so the return value, the last copy built, mainly tells the caller that something was
// built.
static CControlUI* BuildInclude(const pugi::xml_node& node, CControlUI* pParent, BuildContext& ctx)
{
    std::wstring source = W(node.attribute("source").value());
    // A missing count means one copy; zero or a negative count builds nothing.
    int count = node.attribute("count").as_int(1);
    if (source.empty() || count <= 0) return NULL;
    // Static because every include level has a builder of its own and no other state spans them.
    // It ends a layout that includes itself: depths 0 to 8 pass, so nine levels nest and the tenth
    // is refused.
    static int s_includeDepth = 0;
    if (s_includeDepth > 8) {
        Log(_T("include of \"%s\" nested too deep; skipped"), source.c_str());
        return NULL;
    }
    CControlUI* last = NULL;
    for (int i = 0; i < count; ++i) {
        CDialogBuilder sub;
        // Raised only around the nested call, so copies side by side do not add up; only includes
        // inside includes do.
        ++s_includeDepth;
        CControlUI* p = sub.Create(source.c_str(), NULL, ctx.callback, ctx.pm, pParent);
        --s_includeDepth;
        // The remaining copies would come from the same source, so the loop stops here. Copies
        // already built stay in the parent.
        if (p == NULL) {
            Log(_T("include \"%s\" cannot be built: %s"), source.c_str(), sub.GetLastError().GetData());
            break;
        }
        last = p;
    }
    return last;
}

// Builds the element children of parentNode in document order, attaching them to pParent when
// there is one. It returns the first control built, which is the root for the outermost call; the
// recursive call ignores it.
static CControlUI* ParseChildren(const pugi::xml_node& parentNode, CControlUI* pParent, BuildContext& ctx)
{
    CControlUI* pReturn = NULL;
    for (pugi::xml_node node = parentNode.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        std::wstring tag = W(node.name());
        if (IsResourceTag(tag)) continue;
        // With no parent there is nothing to attach a second control to, and only one can be
        // returned, so later siblings are passed over.
        if (pParent == NULL && pReturn != NULL) {
            Log(_T("element <%s> beside the root control; skipped"), tag.c_str());
            continue;
        }
        if (NameIs(tag.c_str(), L"Include")) {
            CControlUI* p = BuildInclude(node, pParent, ctx);
            if (p && pReturn == NULL) pReturn = p;
            continue;
        }
        CControlUI* pControl = CreateForTag(tag, ctx.callback);
        if (pControl == NULL) {
            Log(_T("element <%s> is not a known control; skipped"), tag.c_str());
            continue;
        }
        // Manager first, so styles and images resolve while attributes are applied.
        if (ctx.pm) pControl->SetManager(ctx.pm, NULL, false);
        // The defaults for the tag go in before the element's own attributes, so a value written
        // in the layout overrides the default.
        if (ctx.pm) {
            LPCTSTR defaults = ctx.pm->GetDefaultAttributeList(tag.c_str());
            if (defaults) pControl->ApplyAttributeList(defaults);
        }
        for (pugi::xml_attribute a : node.attributes()) {
            std::wstring name = W(a.name()), value = W(a.value());
            pControl->SetAttribute(name.c_str(), value.c_str());
        }
        // Attach to the parent, then build the children inside it.
        if (pParent != NULL) {
            // The interface travels as an untyped pointer, so the cast must name the very type
            // that was asked for.
            IContainerUI* pContainer = static_cast<IContainerUI*>(pParent->GetInterface(_T("IContainer")));
            if (pContainer == NULL || !pContainer->Add(pControl)) {
                Log(_T("element <%s> cannot be placed in a %s; skipped"), tag.c_str(), pParent->GetClass());
                // The parent did not take the control, so it still belongs to this function and is
                // deleted. Its child elements are not built either.
                delete pControl;
                continue;
            }
        }
        // Children are built after their parent has its attributes and its place in the tree.
        // Under a control that is not a container they are ignored without a log entry.
        if (node.first_child()) {
            if (pControl->GetInterface(_T("IContainer")) != NULL) ParseChildren(node, pControl, ctx);
        }
        if (pReturn == NULL) pReturn = pControl;
    }
    return pReturn;
}

// Finds and parses the layout, then leaves the building to the other overload. `xml` may be the
// markup itself, a name from the resource index or a file path.
CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCTSTR type, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent)
{
    // Cleared first, so that after a failed load the other overload returns NULL instead of
    // building the previous layout again.
    m_pImpl->loaded = false;
    m_pImpl->lastError.Empty();
    // The numeric resource id test must come first: such a value is not a pointer, and reading its
    // first character would fault.
    if (IS_INTRESOURCE(xml.m_lpstr) || xml.m_lpstr == NULL || *xml.m_lpstr == 0) {
        m_pImpl->lastError = _T("no layout named");
        Log(_T("layout: %s"), m_pImpl->lastError.GetData());
        return NULL;
    }
    // Leading blanks and a byte order mark are skipped only to find the first real character. A
    // '<' means markup, since Windows file names cannot contain it.
    LPCTSTR text = xml.m_lpstr;
    while (*text == L' ' || *text == L'\t' || *text == L'\r' || *text == L'\n' || *text == 0xFEFF) ++text;
    pugi::xml_parse_result result;
    if (*text == L'<') {
        m_pImpl->source = _T("<inline xml>");
        // The text is converted to UTF-8 and the parser is told so, which keeps an encoding named
        // in the XML declaration from being applied to it.
        std::string utf8 = WideToUtf8(text);
        auto doc = std::make_shared<pugi::xml_document>();
        result = doc->load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
        m_pImpl->doc = std::move(doc);
    } else {
        // The resource index is asked first; a name it does not know is resolved as a path itself.
        LPCTSTR indexed = CResourceManager::GetInstance()->GetXmlPath(xml.m_lpstr);
        CDuiString path = ResolveSkinPath(indexed ? indexed : xml.m_lpstr);
        m_pImpl->source = path;
        if (!FileExists(path)) {
            m_pImpl->lastError.Format(L"layout file \"%s\" not found", path.GetData());
            Log(_T("%s"), m_pImpl->lastError.GetData());
            return NULL;
        }
        m_pImpl->doc = LoadLayoutFile(path, result);
    }
    // Covers both branches. `loaded` is still false here, so a document that was only partly
    // parsed is never built.
    if (!result) {
        m_pImpl->lastError.Format(L"%s: %s at offset %d", m_pImpl->source.GetData(),
                                  Utf8ToWide(result.description()).c_str(), (int)result.offset);
        Log(_T("layout cannot be read: %s"), m_pImpl->lastError.GetData());
        return NULL;
    }
    m_pImpl->loaded = true;
    return Create(pCallback, pManager, pParent);
}

// Nesting a layout may have: far more than any window needs, and little enough that building, laying out
// and painting its controls (each recursive) stay well inside a thread's stack.
static const int kMaxLayoutDepth = 100;

// Depth of the deepest node below root (root itself is 1), found without recursion.
static int LayoutDepth(const pugi::xml_node& root)
{
    int depth = 1, deepest = 1;
    pugi::xml_node node = root;
    for (;;) {
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
        } else {
            // Climbs until a node has a next sibling. Testing for the root first keeps the walk
            // inside the subtree and ends it at once for a root without children.
            while (node != root && !node.next_sibling()) {
                node = node.parent();
                --depth;
            }
            if (node == root) break;
            node = node.next_sibling();
        }
        if (depth > deepest) deepest = depth;
    }
    return deepest;
}

// Builds from the document already loaded, and can be called again to build another tree from it.
// With pParent set, the controls are attached there; otherwise the returned root is not yet
// attached to anything.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager, CControlUI* pParent)
{
    if (!m_pImpl->loaded || !m_pImpl->doc) return NULL;
    pugi::xml_node root = m_pImpl->doc->document_element();
    if (!root) {
        m_pImpl->lastError = _T("empty layout");
        return NULL;
    }
    // Checked before any control is created, so there is nothing to undo on refusal. An included
    // layout is measured separately, in its own Create call.
    if (LayoutDepth(root) > kMaxLayoutDepth) {
        m_pImpl->lastError.Format(L"%s: elements nested deeper than %d levels", m_pImpl->source.GetData(),
                                  kMaxLayoutDepth);
        Log(_T("layout cannot be built: %s"), m_pImpl->lastError.GetData());
        return NULL;
    }
    BuildContext ctx = { pCallback, pManager };
    // Every size and position the controls take asks for a layout and a repaint: one request for them all.
    CInvalidateBatchUI batch(pManager);
    // A "Window" root holds the window's attributes and its resources, then one control.
    if (_wcsicmp(W(root.name()).c_str(), L"Window") == 0) {
        if (pManager) {
            // Size, caption and frame belong to the window's own layout, not to panels built into it later.
            if (pManager->GetRoot() == NULL) ApplyWindowAttributes(root, pManager);
            // Resources are registered before any control is built, because controls look up
            // defaults, styles and images while their attributes are applied. Only direct children
            // of the root are considered.
            for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
                if (node.type() != pugi::node_element) continue;
                if (IsResourceTag(W(node.name()))) ApplyResourceElement(node, pManager);
            }
        }
        // Goes over the same children again, this time passing over the resource elements and
        // building the rest.
        CControlUI* p = ParseChildren(root, pParent, ctx);
        if (p == NULL) m_pImpl->lastError.Format(L"%s: no control in the layout", m_pImpl->source.GetData());
        return p;
    }
    // Otherwise the document element is itself the control: the document is its parent node (the parsed
    // document is shared by every build of the file and only read).
    CControlUI* p = ParseChildren(*m_pImpl->doc, pParent, ctx);
    if (p == NULL) m_pImpl->lastError.Format(L"%s: no control in the layout", m_pImpl->source.GetData());
    return p;
}

void CDialogBuilder::GetLastErrorMessage(LPTSTR pstrMessage, SIZE_T cchMax) const
{
    if (pstrMessage == NULL || cchMax == 0) return;
    // wcsncpy writes no terminator when the text fills the count, so the last slot is set by hand.
    // With cchMax 4, "abcdef" arrives as "abc" and a terminator.
    wcsncpy(pstrMessage, m_pImpl->lastError.GetData(), cchMax - 1);
    pstrMessage[cchMax - 1] = 0;
}

// Gives the path or inline label of the layout last loaded, also after a success. It is cut to fit
// in the same way as the message.
void CDialogBuilder::GetLastErrorLocation(LPTSTR pstrSource, SIZE_T cchMax) const
{
    if (pstrSource == NULL || cchMax == 0) return;
    wcsncpy(pstrSource, m_pImpl->source.GetData(), cchMax - 1);
    pstrSource[cchMax - 1] = 0;
}

// Empty after a load that succeeded, until a build from that document fails. BuildInclude uses it
// to log why a nested layout failed.
CDuiString CDialogBuilder::GetLastError() const { return m_pImpl->lastError; }

} // namespace DuiLib
