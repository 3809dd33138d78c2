#pragma once

#include <functional>

// The random numbers of the light effects: a uniform number 0..limit-1. Each thread has its own
// generator, so the light thread and the notification threads never share one; tests replace
// the source to make the effects repeatable.
class LightRandom {
public:
    using Source = std::function<int(int limit)>;

    int Next(int limit) const;
    void SetSource(Source source) { m_source = std::move(source); }

private:
    Source m_source;
};
