#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The loading sheet of one division, for the dock: every pile (vehicle) with its items and mass,
/// the heaviest first, the difference between the heaviest and the lightest, and the file the
/// items came from. Plain texts, ready to print; a front end adds the date and draws it.
struct LoadingSheet {
    struct Item {
        int number = 0;
        std::string name;    // empty where the list names none
        std::string mass;    // "1 250,500 кг"
        int64_t weight = 0;  // scaled units, for the picture's proportions
    };
    struct Pile {
        int number = 0;  // the pile's number in the result file
        std::string mass;
        int64_t weight = 0;
        std::vector<Item> items;
    };
    std::string source;       // the weights file or the list
    std::vector<Pile> piles;  // the heaviest first
    std::string difference;   // the heaviest pile's mass less the lightest's

    bool Empty() const { return piles.empty(); }
};
