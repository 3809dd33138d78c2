// Writes the channel's worker sends for the window's thread (DeviceCommandChannel::PostWrite).
#include "link/DeviceAction.h"
#include "link/DeviceCommandChannel.h"

void DeviceCommandChannel::PostWrite(std::function<int()> write, std::function<void(int result)> told)
{
    PostWriteJob(std::make_shared<PostedWrite>(PostedWrite{std::move(write), std::move(told)}));
}

void DeviceCommandChannel::PostWriteJob(std::shared_ptr<PostedWrite> posted)
{
    // The cancel count is taken as the job starts: a write cancelled before it was sent goes out after all.
    m_worker.Post([this, posted] {
        int result = kCommandCancelled;
        bool cancelled = false;
        RunWorkerJob(m_cancelEpoch.load(), [&] {
            DeviceActionScope action;
            // As every job of the worker: a configuration an earlier one left open is ended first.
            EndOpenConfigurations();
            result = posted->write();
            cancelled = WorkerJobCancelled();
        });
        // Another thread's exchange came first: the write goes again once that thread is done.
        if (cancelled) {
            PostWriteJob(posted);
        } else if (posted->told) {
            posted->told(result);
        }
    });
}
