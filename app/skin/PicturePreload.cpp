#include "app/skin/PicturePreload.h"

#include <chrono>
#include <cwchar>
#include <exception>
#include <system_error>

using namespace DuiLib;

namespace {

// A decode takes a fraction of a second; one that takes longer is not waited for.
constexpr auto kLongestWait = std::chrono::seconds(3);

}  // namespace

void PicturePreload::FreeImage::operator()(TImageInfo* image) const
{
    CRenderEngine::FreeImage(image);
}

void PicturePreload::Start(LPCTSTR file)
{
    if (file == nullptr || *file == 0 || std::wcschr(file, L'=') != nullptr || m_decoded.valid())
        return;
    // Kept under the name the paint looks up: the resource index's path when it lists the file.
    LPCTSTR indexed = CResourceManager::GetInstance()->GetImagePath(file);
    m_file = indexed != nullptr ? indexed : file;
    try {
        m_decoded = std::async(std::launch::async, [file = m_file] {
            // GDI+ may decode through COM components, which need COM on the thread that uses them.
            const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            Picture picture(CRenderEngine::LoadImage(file.c_str()));
            if (SUCCEEDED(com))
                ::CoUninitialize();
            return picture;
        });
    } catch (const std::system_error&) {
        // No thread: the paint decodes the picture itself.
    }
}

void PicturePreload::HandTo(CPaintManagerUI& pm)
{
    if (!m_decoded.valid() || m_decoded.wait_for(kLongestWait) != std::future_status::ready)
        return;
    Picture picture;
    try {
        picture = m_decoded.get();
    } catch (const std::exception&) {
        return;  // the worker ran out of memory: the paint loads the picture itself
    }
    if (picture == nullptr || pm.GetImage(m_file.c_str()) != nullptr)
        return;
    // The manager takes over the bitmap; the record it came in has never been drawn and goes without it.
    if (pm.AddImage(m_file.c_str(), picture->hBitmap, picture->nX, picture->nY, picture->bAlpha, false) != nullptr)
        delete picture.release();
}
