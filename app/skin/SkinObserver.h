// The process-wide announcement of a background change: the skin frame broadcasts a SkinChangedParam and
// every registered receiver (the main window) gets its own copy, in the order the receivers registered.
#pragma once

#include "app/SkinChangedParam.h"

#include <map>

template <typename ReturnT, typename ParamT>
class ReceiverImplBase;

template <typename ReturnT, typename ParamT>
class ObserverImplBase {
public:
    virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual ReturnT Broadcast(ParamT param) = 0;
    virtual ReturnT Notify(ParamT param) = 0;
    virtual ~ObserverImplBase() = default;
};

template <typename ReturnT, typename ParamT>
class ReceiverImplBase {
public:
    virtual void AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual void RemoveObserver() = 0;
    virtual ReturnT Receive(ParamT param) = 0;
    virtual ReturnT Respond(ParamT param, ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual ~ReceiverImplBase() = default;
};

template <typename ReturnT, typename ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
public:
    using Receiver = ReceiverImplBase<ReturnT, ParamT>;

    void AddReceiver(Receiver* receiver) override
    {
        if (receiver == nullptr) return;
        m_receivers[m_nextKey] = receiver;
        receiver->AddObserver(this);
        ++m_nextKey;
    }

    void RemoveReceiver(Receiver* receiver) override
    {
        if (receiver == nullptr) return;
        for (auto it = m_receivers.begin(); it != m_receivers.end(); ++it) {
            if (it->second == receiver) {
                m_receivers.erase(it);
                return;
            }
        }
    }

    ReturnT Broadcast(ParamT param) override
    {
        // A receiver may leave while it handles the change; the walk is over the list as it was.
        const std::map<int, Receiver*> receivers = m_receivers;
        for (const auto& entry : receivers) entry.second->Receive(param);
        return ReturnT();
    }

    ReturnT Notify(ParamT param) override
    {
        const std::map<int, Receiver*> receivers = m_receivers;
        for (const auto& entry : receivers) entry.second->Respond(param, this);
        return ReturnT();
    }

private:
    std::map<int, Receiver*> m_receivers;
    int m_nextKey = 0;
};

template <typename ReturnT, typename ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
public:
    using Observer = ObserverImplBase<ReturnT, ParamT>;

    // A receiver that goes away leaves every observer it joined, so no broadcast reaches it afterwards.
    ~ReceiverImpl() override { RemoveObserver(); }

    void AddObserver(Observer* observer) override
    {
        m_observers[m_nextKey] = observer;
        ++m_nextKey;
    }

    void RemoveObserver() override
    {
        for (const auto& entry : m_observers) entry.second->RemoveReceiver(this);
        m_observers.clear();
    }

    ReturnT Receive(ParamT) override { return ReturnT(); }
    ReturnT Respond(ParamT, Observer*) override { return ReturnT(); }

private:
    std::map<int, Observer*> m_observers;
    int m_nextKey = 0;
};

using SkinChangedObserver = ObserverImpl<int, SkinChangedParam>;
using SkinChangedReceiver = ReceiverImpl<int, SkinChangedParam>;

// The one observer of the process, made on the first call and kept until the process ends.
SkinChangedObserver& GetSkinChangedObserver();
void BroadcastSkinChange(SkinChangedObserver& observer, const SkinChangedParam& param);
