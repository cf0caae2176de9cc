// The preference store's file reader on any bytes. It never crashes, accepts only the form
// the writer produces, and what it accepts writes and reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/prefs.h"

using platform::Prefs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto values = Prefs::parse(text);
    if (!values) return 0;
    const std::string written = Prefs::serialize(*values);
    if (written != text) std::abort();  // two texts for the same values
    const auto again = Prefs::parse(written);
    if (!again || *again != *values) std::abort();
    return 0;
}
