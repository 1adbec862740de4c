#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

/// The divisions a K-pile result file lists, each as pileOf[1..n] read from its «Куча d:»
/// headings and item lines, in the file's order: one for a one-solution file, one per block for
/// an all-solutions file.
inline std::vector<std::vector<int>> DivisionsInFile(const std::string& text, int n) {
    std::vector<std::vector<int>> divisions;
    std::istringstream lines(WithNewlines(text));
    int pile = 0;
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        if (line.rfind("Решение  ", 0) == 0 || line.rfind("Одно решение задачи", 0) == 0) {
            divisions.emplace_back(static_cast<size_t>(n) + 1, 0);
        } else if (std::sscanf(line.c_str(), "Куча %d:", &number) == 1) {
            pile = number;
        } else if (std::sscanf(line.c_str(), "p[%d] = ", &number) == 1 && !divisions.empty() &&
                   number >= 1 && number <= n) {
            divisions.back()[static_cast<size_t>(number)] = pile;
        }
    }
    return divisions;
}
