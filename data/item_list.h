#pragma once

#include <string>
#include <vector>

#include "data/cargo_set.h"

// Lists as spreadsheets save them: one row per item, a mass column and perhaps a name, a running
// number, other columns and a header line. The reader finds the field separator, the columns
// and the text encoding from the file itself, so that a list saved from Excel or LibreOffice (in
// Russian or not) opens as it is; a row it cannot read is refused with its line and what was
// expected there, never guessed at.
//
// Worked example (Russian Excel, Windows-1251, ';' between fields, a decimal comma):
//   №;Наименование;Масса, кг      header: "Масса" names the mass column, "№" a running number
//   1;Ящик 1 станок;1 250,5       item 1 "Ящик 1 станок", 1250.5 kg
//   2;"Бочка; масло";48           item 2 "Бочка; масло", 48 kg

/// Whether a file of that name is read as a list: its name ends in ".csv" or ".tsv", any case.
bool IsItemListName(const std::string& fileName);
/// Whether the list's fields are parted by tabs whatever its rows hold: ".tsv", any case.
bool IsTabSeparatedName(const std::string& fileName);

/// One item of a list: its name (UTF-8, maybe empty) and its mass written in the weights file's
/// number syntax ("-12.5"), so that it is scaled exactly as a weights file's mass is.
struct ListedItem {
    std::string name;
    std::string mass;
    long line = 0;  // the line of the file it stands on, from 1
};

/// The rows of a list, read from the file's bytes. A row that cannot be read raises
/// InputRefusal with its line and what was expected; so does a file that is no list at all.
/// `tabsOnly`: the file is tab-separated (".tsv"), whatever its rows hold.
std::vector<ListedItem> ReadItemList(const std::string& bytes, bool tabsOnly = false);

/// The bytes as UTF-8: a UTF-8 file (its byte-order mark removed), UTF-16 with a byte-order
/// mark, and otherwise Windows-1251, the Russian Windows' default for saved CSV. A UTF-16 file
/// without a mark raises InputRefusal.
std::string ListTextAsUtf8(const std::string& bytes);

/// An item of a named list as the panes and result files show it: "7. Ящик 1 станок — 1 250,500
/// кг", or "груз 7 — 48,000 кг" where the item has no name.
std::string ListedItemLine(const CargoSet& cargo, int item);
/// A mass for a named list's results: three decimals, digit groups.
std::string ListedMass(int64_t scaled);
