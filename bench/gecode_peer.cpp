#include "bench/gecode_peer.h"

#include <gecode/int.hh>
#include <gecode/minimodel.hh>
#include <gecode/search.hh>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

/// The division as a Gecode space: one Boolean per item (heaviest first), the first pile's
/// mass, and the imbalance |2s - T| as the cost that branch and bound lowers.
class Division : public Gecode::IntMinimizeSpace {
  public:
    Division(const std::vector<int>& heaviestFirst, int total, FirstValue first)
        : m_inPile(*this, static_cast<int>(heaviestFirst.size()), 0, 1),
          m_imbalance(*this, 0, total) {
        Gecode::IntVar pileMass(*this, 0, total);
        Gecode::linear(*this, Gecode::IntArgs(heaviestFirst), m_inPile, Gecode::IRT_EQ, pileMass);
        // 2s - d = T and |d| = imbalance. With the pile's mass s as a variable of its own, bounds
        // reasoning alone rules out d = 0 for an odd T, so on odd totals the proof ends as soon
        // as an imbalance of one unit is found.
        Gecode::IntVar difference(*this, -total, total);
        Gecode::linear(*this, Gecode::IntArgs({2, -1}), Gecode::IntVarArgs({pileMass, difference}),
                       Gecode::IRT_EQ, total);
        Gecode::abs(*this, difference, m_imbalance);
        Gecode::branch(
            *this, m_inPile, Gecode::BOOL_VAR_NONE(),
            first == FirstValue::InPile ? Gecode::BOOL_VAL_MAX() : Gecode::BOOL_VAL_MIN());
    }

    Division(Division& other) : Gecode::IntMinimizeSpace(other) {
        m_inPile.update(*this, other.m_inPile);
        m_imbalance.update(*this, other.m_imbalance);
    }

    Gecode::Space* copy() override { return new Division(*this); }
    Gecode::IntVar cost() const override { return m_imbalance; }
    int Imbalance() const { return m_imbalance.val(); }

  private:
    Gecode::BoolVarArray m_inPile;
    Gecode::IntVar m_imbalance;
};

}  // namespace

std::optional<GecodeMasses> InGecodeUnits(const int32_t* weights, int n) {
    GecodeMasses masses;
    int64_t factor = 0;
    int64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        factor = std::gcd(factor, static_cast<int64_t>(weights[i]));
        total += weights[i];
    }
    masses.factor = factor == 0 ? 1 : factor;
    if (total / masses.factor > Gecode::Int::Limits::max)
        return std::nullopt;
    masses.total = static_cast<int>(total / masses.factor);
    for (int i = 1; i <= n; ++i)
        masses.heaviestFirst.push_back(static_cast<int>(weights[i] / masses.factor));
    std::stable_sort(masses.heaviestFirst.begin(), masses.heaviestFirst.end(), std::greater<int>());
    return masses;
}

PeerResult GecodeBranchAndBound(const int32_t* weights, int n, FirstValue first,
                                unsigned timeLimitMilliseconds) {
    PeerResult result;
    const std::optional<GecodeMasses> masses = InGecodeUnits(weights, n);
    if (!masses) {
        result.status = PeerStatus::OutOfLimits;
        return result;
    }

    auto model = std::make_unique<Division>(masses->heaviestFirst, masses->total, first);
    Gecode::Search::TimeStop stop(timeLimitMilliseconds);
    Gecode::Search::Options options;
    options.threads = 1;
    options.stop = &stop;
    Gecode::BAB<Division> search(model.get(), options);
    model.reset();  // the search works on its own copy
    while (std::unique_ptr<Division> solution{search.next()})
        result.imbalance = static_cast<int64_t>(solution->Imbalance()) * masses->factor;
    result.status = search.stopped() ? PeerStatus::TimedOut : PeerStatus::Optimal;
    // Every subset is a solution of the model: none at the end is a failure at its root.
    if (result.status == PeerStatus::Optimal && result.imbalance < 0)
        result.status = PeerStatus::OutOfLimits;
    const Gecode::Search::Statistics statistics = search.statistics();
    result.nodes = statistics.node;
    result.failures = statistics.fail;
    return result;
}
