#include "base/translate.h"

#include <atomic>


namespace zentavo {

namespace {
std::atomic<TranslateFn> g_Translate{nullptr};
}  // namespace

void SetTranslator(TranslateFn fn) { g_Translate.store(fn, std::memory_order_release); }

std::string Tr(const char* context, const char* source) {
    TranslateFn fn = g_Translate.load(std::memory_order_acquire);
    return fn ? fn(context, source) : std::string(source);
}

}  // namespace zentavo
