#include "link/ExchangeJournal.h"

void ExchangeJournal::BeginRun(uint32_t connectNumber)
{
    if (connectNumber != m_connectNumber) {
        Clear();
        m_connectNumber = connectNumber;
    }
    m_usedInRun.assign(m_entries.size(), false);
    m_stopped = false;
    m_awaited = nullptr;
}

std::shared_ptr<JournalEntry> ExchangeJournal::Next(const JournalRequest& request)
{
    // The same request of an earlier run, each recorded one answering one request of this run. An earlier run
    // may have taken another way from where the page's own state has changed since; what it asked was sent all
    // the same, and is not sent again.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_usedInRun[i] && m_entries[i]->request == request) {
            m_usedInRun[i] = true;
            return m_entries[i];
        }
    }
    return nullptr;
}

void ExchangeJournal::Append(const std::shared_ptr<JournalEntry>& entry)
{
    m_entries.push_back(entry);
    m_usedInRun.push_back(true);
}

void ExchangeJournal::Clear()
{
    m_entries.clear();
    m_usedInRun.clear();
    m_stopped = false;
    m_awaited = nullptr;
}
