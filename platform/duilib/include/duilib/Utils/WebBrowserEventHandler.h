// CWebBrowserEventHandler: overridable host callbacks for an embedded browser.
// The layer embeds no browser; the class exists so windows can carry the interface.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <mshtmhst.h>

namespace DuiLib {

// Has no base class, so it is not a COM object itself: a window that owns a browser control has to
// forward the calls to it. The defaults do nothing or decline, so a derived class overrides just
// the callbacks it needs.
class CWebBrowserEventHandler {
public:
    CWebBrowserEventHandler() {}
    virtual ~CWebBrowserEventHandler() {}

    virtual void NavigateComplete2(IDispatch* /*pDisp*/, VARIANT*& /*url*/) {}
    virtual void DocumentComplete(IDispatch* /*pDisp*/, VARIANT*& /*url*/) {}
    virtual void TitleChange(BSTR /*bstrTitle*/) {}
    // Leaves pDisp and Cancel untouched, so whatever the caller put there stands.
    virtual void NewWindow3(IDispatch** /*pDisp*/, VARIANT_BOOL*& /*Cancel*/, DWORD /*dwFlags*/,
                            BSTR /*bstrUrlContext*/, BSTR /*bstrUrl*/) {}

    // S_FALSE tells the browser that the host showed no menu, and the browser then displays its
    // own.
    virtual HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD /*dwID*/, POINT* /*ppt*/, IUnknown* /*pcmdtReserved*/,
                                                      IDispatch* /*pdispReserved*/) { return S_FALSE; }
    virtual HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* /*pInfo*/) { return E_NOTIMPL; }
    // S_FALSE means the host supplies no menus or toolbars of its own here.
    virtual HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                             IOleInPlaceFrame*, IOleInPlaceUIWindow*) { return S_FALSE; }
    virtual HRESULT STDMETHODCALLTYPE HideUI() { return S_OK; }
    virtual HRESULT STDMETHODCALLTYPE UpdateUI() { return S_OK; }
    virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) { return S_OK; }
    virtual HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) { return S_OK; }
    virtual HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) { return S_OK; }
    virtual HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
    // S_FALSE reports the key as not handled, so the browser goes on processing it.
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }
    virtual HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget)
    { (void)pDropTarget; (void)ppDropTarget; return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** ppDispatch) { (void)ppDispatch; return E_NOTIMPL; }
    // S_FALSE says the address was not changed; ppchURLOut is not written.
    virtual HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, OLECHAR*, OLECHAR** ppchURLOut)
    { (void)ppchURLOut; return S_FALSE; }
    // S_FALSE keeps the original data object; ppDORet is not written.
    virtual HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** ppDORet)
    { (void)ppDORet; return S_FALSE; }
};

} // namespace DuiLib
