// CControlFactory: creates program controls by class name for the dialog builder.
#pragma once

#include "duilib/Core/UIControl.h"

namespace DuiLib {

typedef CControlUI* (*CreateClass)();

class UILIB_API CControlFactory {
public:
    static CControlFactory* GetInstance();
    // Exact name first, then without regard to case.
    CControlUI* CreateControl(CDuiString strClassName);
    void RegistControl(CDuiString strClassName, CreateClass pFunc);
    bool IsRegistered(CDuiString strClassName) const;
    void Release();

private:
    CControlFactory();
    struct Impl;
    Impl* m_pImpl;
};

} // namespace DuiLib

#define DECLARE_DUICONTROL(class_name) \
public:                                 \
    static DuiLib::CControlUI* CreateControl();

#define IMPLEMENT_DUICONTROL(class_name) \
    DuiLib::CControlUI* class_name::CreateControl() { return new class_name; }

#define REGIST_DUICONTROL(class_name) \
    DuiLib::CControlFactory::GetInstance()->RegistControl(_T(#class_name), (DuiLib::CreateClass)class_name::CreateControl);
