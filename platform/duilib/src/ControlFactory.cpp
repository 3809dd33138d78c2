// CControlFactory: program controls by class name.
#include "Internal.h"
#include <map>

namespace DuiLib {

// Maps class names to creation functions. Registration fills two tables, and creation tries the
// exact spelling before the lower-case one.
struct CControlFactory::Impl {
    std::map<std::wstring, CreateClass> exact;
    std::map<std::wstring, CreateClass> folded;   // lower-case names
};

static std::wstring Fold(LPCTSTR s)
{
    std::wstring r(s ? s : L"");
    for (auto& c : r) c = (wchar_t)towlower(c);
    return r;
}

CControlFactory::CControlFactory() : m_pImpl(new Impl) {}

CControlFactory* CControlFactory::GetInstance()
{
    // The single instance is built on the first call and shared by later callers.
    static CControlFactory instance;
    return &instance;
}

CControlUI* CControlFactory::CreateControl(CDuiString strClassName)
{
    auto it = m_pImpl->exact.find(strClassName.str());
    if (it != m_pImpl->exact.end()) return it->second();
    auto f = m_pImpl->folded.find(Fold(strClassName));
    if (f != m_pImpl->folded.end()) return f->second();
    // An unknown name gives NULL, which callers must check.
    return NULL;
}

void CControlFactory::RegistControl(CDuiString strClassName, CreateClass pFunc)
{
    if (strClassName.IsEmpty() || pFunc == NULL) return;
    m_pImpl->exact[strClassName.str()] = pFunc;
    // Names differing only in case share this entry, so the last one registered wins here while
    // each keeps its exact entry.
    m_pImpl->folded[Fold(strClassName)] = pFunc;
}

bool CControlFactory::IsRegistered(CDuiString strClassName) const
{
    return m_pImpl->folded.count(Fold(strClassName)) > 0;
}

void CControlFactory::Release()
{
    m_pImpl->exact.clear();
    m_pImpl->folded.clear();
}

} // namespace DuiLib
