// Arbitrary bytes as a spreadsheet list: the reader and the loading. Any crash, sanitizer report
// or hang is a finding; so is a row taken whose mass the weights file's syntax does not read, or
// a name that is not one clean line of UTF-8.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/failure.h"
#include "data/item_list.h"
#include "data/weights_file.h"
#include "data/weights_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

/// Well-formed UTF-8 without control characters.
bool CleanUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        const size_t extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : 9;
        if (extra == 9 || i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

void CheckRows(const std::string& bytes, bool tabsOnly) {
    try {
        for (const ListedItem& item : ReadItemList(bytes, tabsOnly)) {
            double mass = 0;
            Check(ParseMass(item.mass, &mass));
            Check(CleanUtf8(item.name));
            Check(item.line >= 1);
        }
    } catch (const InputRefusal&) {
        // A row the reader cannot read is refused with a message: the expected answer.
    }
}

const std::string& FileName() {
    static const std::string name = FuzzFileName(".csv");
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckRows(bytes, false);
    CheckRows(bytes, true);
    if (!WriteFuzzFile(FileName(), data, size))
        return 0;
    NullPanes panes;
    try {
        if (CheckInputFile(panes, FileName())) {
            const CargoSet cargo = LoadCargoSet(panes, FileName());
            Check(cargo.n >= 1 && cargo.n <= MAX_ITEMS && cargo.Named());
            Check(cargo.names.size() == static_cast<size_t>(cargo.n) + 1);
        }
    } catch (const CargoError&) {
    }
    return 0;
}
