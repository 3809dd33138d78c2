#include "SeamState.h"

namespace hidseam {

std::shared_ptr<Bus> createPipeBus(const std::wstring&) { return nullptr; }

}  // namespace hidseam
