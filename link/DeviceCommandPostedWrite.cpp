// Writes the channel's worker sends for the window's thread (DeviceCommandChannel::PostWrite).
#include "link/DeviceAction.h"
#include "link/DeviceCommandChannel.h"

void DeviceCommandChannel::PostWrite(std::function<int()> write, std::function<void(int result)> told)
{
    auto posted = std::make_shared<PostedWrite>();
    posted->write = std::move(write);
    posted->told = std::move(told);
    PostWriteJob(std::move(posted));
}

void DeviceCommandChannel::PostWriteJob(std::shared_ptr<PostedWrite> posted)
{
    // The cancel count is taken as the job starts: a write cancelled before it was sent goes out after all.
    // A job the worker drops (it stopped) drops its hold on the write, which then tells it was not written.
    m_worker.Post([this, posted] {
        int result = kCommandCancelled;
        bool done = false;
        RunWorkerJob(m_cancelEpoch.load(), [&] {
            DeviceActionScope action;
            // As every job of the worker: a configuration an earlier one left open is ended first.
            EndOpenConfigurations();
            result = posted->write();
            // One that went through is done, whatever cancel came after it.
            done = result == kCommandSuccess || !WorkerJobCancelled();
        });
        // Another thread's exchange came first (or the worker stops): the write goes again once that thread is
        // done, if the worker still runs.
        if (!done) {
            PostWriteJob(posted);
            return;
        }
        const std::function<void(int)> told = std::move(posted->told);
        posted->told = nullptr;
        if (told) told(result);
    });
}
