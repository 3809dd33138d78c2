// Decodes one picture of the skin on a worker thread and hands it to a paint manager later, so that the
// window's thread finds it decoded at its first paint. The main window's background (a 1200 x 768 PNG) took
// 55-100 ms to decode under Wine, all of it inside the first paint; decoded while the device pages are
// built, it is ready by then.
#pragma once

#include "duilib/UIlib.h"

#include <future>
#include <memory>
#include <string>

class PicturePreload {
public:
    // Starts decoding `file`, a picture file of the skin as a layout names it, once GDI+ is up. A draw
    // string with attributes (file='...' source='...') is left to the paint, as is a second start.
    void Start(LPCTSTR file);

    // Waits for the decode (a bounded time) and adds the picture to `pm` under its file name, where the
    // paint looks first. Nothing changes when it could not be decoded or `pm` holds the picture already:
    // the paint then loads or finds it as it always did.
    void HandTo(DuiLib::CPaintManagerUI& pm);

private:
    struct FreeImage {
        void operator()(DuiLib::TImageInfo* image) const;
    };
    using Picture = std::unique_ptr<DuiLib::TImageInfo, FreeImage>;

    std::wstring m_file;
    std::future<Picture> m_decoded;
};
