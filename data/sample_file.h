#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/panes.h"

/// Writes a weights file of 30 random items (0.001 to 900 kg, three decimals) under the name
/// and lists them in Memo1, after emptying the results. A file of that name is replaced.
void MakeSampleFile(Panes& panes, const std::string& fileName);

/// The seed of the next sample: milliseconds of a steady clock, unless a test set a source.
uint32_t SampleSeed();
/// Tests fix the seed with this; an empty function restores the clock.
void SetSampleSeedSource(std::function<uint32_t()> source);
