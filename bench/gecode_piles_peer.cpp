#include "bench/gecode_piles_peer.h"

#include <gecode/int.hh>
#include <gecode/minimodel.hh>
#include <gecode/search.hh>

#include <memory>

namespace {

class PilesDivision : public Gecode::IntLexMinimizeSpace {
  public:
    // One cost fewer than piles is enough, because the last mass follows from the total: masses 5,
    // 4 and 3 give costs 5 and 12 - 3 = 9, which leaves 4.
    PilesDivision(const std::vector<int>& heaviestFirst, int total, int piles)
        : m_pileOf(*this, static_cast<int>(heaviestFirst.size()), 0, piles - 1),
          m_masses(*this, piles, 0, total),
          m_costs(*this, piles - 1, 0, total) {
        Gecode::binpacking(*this, m_masses, m_pileOf, Gecode::IntArgs(heaviestFirst));
        // Interchangeable piles: only the numbering with masses heaviest first is searched.
        Gecode::rel(*this, m_masses, Gecode::IRT_GQ);
        // Costs in the aim's order: the heaviest pile's mass, the total less the lightest's, ...
        for (int c = 0, top = 0, bottom = piles - 1; c < piles - 1; ++c)
            if (c % 2 == 0)
                Gecode::rel(*this, m_costs[c], Gecode::IRT_EQ, m_masses[top++]);
            else
                Gecode::rel(*this, m_costs[c] + m_masses[bottom--] == total);
        // Heaviest item first, into the pile whose mass is least so far (a greedy first division).
        Gecode::branch(*this, m_pileOf, Gecode::INT_VAR_NONE(), Gecode::INT_VAL(&LightestPile));
    }

    // The search clones spaces, so every variable array must be updated here or the clone would
    // still refer to the old space.
    PilesDivision(PilesDivision& other) : Gecode::IntLexMinimizeSpace(other) {
        m_pileOf.update(*this, other.m_pileOf);
        m_masses.update(*this, other.m_masses);
        m_costs.update(*this, other.m_costs);
    }

    Gecode::Space* copy() override { return new PilesDivision(*this); }
    // Reads the masses from the space passed in, since the brancher also runs in clones. A mass's
    // lower bound stands for the load so far, and the strict comparison leaves ties to the
    // lowest-numbered pile.
    static int LightestPile(const Gecode::Space& home, Gecode::IntVar x, int) {
        const auto& self = static_cast<const PilesDivision&>(home);
        int best = x.min();
        for (Gecode::IntVarValues v(x); v(); ++v)
            if (self.m_masses[v.val()].min() < self.m_masses[best].min())
                best = v.val();
        return best;
    }
    Gecode::IntVarArgs cost() const override { return m_costs; }
    std::vector<int64_t> Masses(int64_t factor) const {
        std::vector<int64_t> masses;
        for (int k = 0; k < m_masses.size(); ++k)
            masses.push_back(static_cast<int64_t>(m_masses[k].val()) * factor);
        return masses;
    }

  private:
    Gecode::IntVarArray m_pileOf;
    Gecode::IntVarArray m_masses;
    Gecode::IntVarArray m_costs;
};

}  // namespace

PilesPeerResult GecodePilesBranchAndBound(const int32_t* weights, int n, int piles,
                                          unsigned timeLimitMilliseconds) {
    PilesPeerResult result;
    const std::optional<GecodeMasses> masses = InGecodeUnits(weights, n);
    if (!masses) {
        result.status = PeerStatus::OutOfLimits;
        return result;
    }

    auto model = std::make_unique<PilesDivision>(masses->heaviestFirst, masses->total, piles);
    Gecode::Search::TimeStop stop(timeLimitMilliseconds);
    Gecode::Search::Options options;
    options.threads = 1;
    options.stop = &stop;
    Gecode::BAB<PilesDivision> search(model.get(), options);
    model.reset();  // the search works on its own copy
    while (std::unique_ptr<PilesDivision> solution{search.next()})
        result.balance = solution->Masses(masses->factor);
    result.status = search.stopped() ? PeerStatus::TimedOut : PeerStatus::Optimal;
    // Every division is a solution of the model, so a search that ends with none has failed at
    // its root: totals near Gecode's largest integer overflow inside its propagators.
    if (result.status == PeerStatus::Optimal && result.balance.empty())
        result.status = PeerStatus::OutOfLimits;
    result.nodes = search.statistics().node;
    return result;
}
