// Message maps: a class lists the commands it handles in a static table that chains to its base class.
//
//   class CMyDlg : public CDialogEx { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialogEx)
//       ON_BN_CLICKED(1000, &CMyDlg::OnBnClickedStart)
//   END_MESSAGE_MAP()
#pragma once

#include <windows.h>

class CCmdTarget;
using AFX_PMSG = void (CCmdTarget::*)();

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   // WM_COMMAND
    UINT nCode;      // notification code, BN_CLICKED for buttons
    UINT nID;        // control id
    AFX_PMSG pfn;    // handler, void()
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;   // ends with an entry whose pfn is null
};

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                      \
    {                                                                                    \
        using ThisClass = theClass;                                                      \
        using TheBaseClass = baseClass;                                                  \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define ON_COMMAND_EX_CODE(code, id, memberFxn) \
    { WM_COMMAND, (UINT)(code), (UINT)(id), static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(memberFxn)) },

#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND_EX_CODE(BN_CLICKED, id, memberFxn)
#define ON_COMMAND(id, memberFxn) ON_COMMAND_EX_CODE(0, id, memberFxn)

#define END_MESSAGE_MAP()                                                   \
            { 0, 0, 0, nullptr }                                            \
        };                                                                  \
        static const AFX_MSGMAP map = { &TheBaseClass::GetThisMessageMap, &entries[0] }; \
        return &map;                                                        \
    }
