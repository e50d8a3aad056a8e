// Parallel search: thread slots, split points (taken, refused, cut off, merged) and
// searches with several threads that must stay legal and sane.
#include <gtest/gtest.h>

#include <sched.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "search/picker.h"
#include "search/split.h"
#include "search/threads.h"
#include "search_support.h"

namespace {

// A Searcher two plies into a game, its node ready to be split: one move searched, the
// quiet stage running, deep enough.
Searcher& split_candidate() {
    search_tables();
    Searcher& s = *main_searcher;
    s.ply = 0;
    s.current_node = &s.stack[0];
    EXPECT_TRUE(set_fen(s, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    // Two moves bring the ply to 2, so the node under test is stack[2], the index that the tests
    // read in the copies. With split_ply at 1 it lies one ply below the place where this
    // Searcher's own work started.
    push_move(s, legal_move(s, "f1b5"));
    push_move(s, legal_move(s, "g8f6"));
    s.split_ply = 1;
    s.stop = 0;
    s.cutoff = 0;
    s.n_workers = 0;
    s.splits = s.bad_splits = 0;
    SearchNode& n = *s.current_node;
    n.depth = 6 * unit_depth;
    // The best score of 10 lies inside the window of -50 to 50. Copies are checked for these same
    // values, and the 120 used in the cutoff test is a fail high against this beta.
    n.alpha = -50;
    n.beta = 50;
    n.best_score = 10;
    n.best_move = 0;
    n.hash_flag = exact;
    n.legal_moves = 1;
    n.stage = picking_quiets;
    n.search_state = state_moves;
    processors[0].searcher = &s;
    processors[0].state = processor_go;
    return s;
}

// Slots 1 to waiting, with no thread behind them: check_split's choice can be read off.
void fake_waiting_slots(int waiting) {
    // Slot 0 counts as well: it stands for the splitting thread, so three waiting slots make four
    // processors.
    n_processors = waiting + 1;
    for (int i = 1; i <= waiting; i++) processors[i].state = processor_wait;
    n_idle = waiting;
}

void clear_fake_slots(Searcher& owner) {
    // Drawing the moves out closes the split point, as the copies would.
    for (Searcher* c : owner.workers)
        if (c && !owner.cutoff) {
            // One copy is enough, because the copies draw from one common supply of moves: what
            // this one takes is gone for the others too. It must happen while the workers are
            // still linked, before the loop below lets them go.
            while (next_split_move(*c)) {}
            break;
        }
    for (Searcher*& c : owner.workers) {
        if (c) c->in_use = 0;
        c = nullptr;
    }
    owner.n_workers = 0;
    // The loop covers every slot, not just those below n_processors, since tests also set states
    // and raise the count by hand.
    for (int i = 1; i < max_processors; i++) {
        processors[i].state = processor_dead;
        processors[i].searcher = nullptr;
    }
    // A successful split gives slot 0 a copy of its own, so the owner has to be put back here.
    processors[0].searcher = &owner;
    n_processors = 1;
    n_idle = 0;
}

std::vector<Searcher*> copies_of(Searcher& owner) {
    // Null entries are dropped, so an index in the result need not be the same index in workers.
    std::vector<Searcher*> out;
    for (Searcher* c : owner.workers)
        if (c) out.push_back(c);
    return out;
}

}  // namespace

TEST(SearchSplit, TakesEveryWaitingThreadAndItself) {
    Searcher& s = split_candidate();
    fake_waiting_slots(8);
    // n_idle still says 8, so this also shows that each slot's state decides who is taken, not the
    // count alone.
    processors[6].state = processor_go;   // busy elsewhere
    ASSERT_EQ(check_split(s), 1);
    // Eight slots less the busy one leave seven, and the splitting thread's own copy makes eight.
    EXPECT_EQ(s.n_workers, 8);
    EXPECT_EQ(s.splits, 1);
    for (int i = 0; i <= 8; i++) {
        Searcher* held = processors[i].searcher.load();
        if (i != 6) {
            ASSERT_NE(held, nullptr) << i;
            EXPECT_EQ(held->parent, &s);
            EXPECT_EQ(held->processor_id, i);
            EXPECT_EQ(held->split_ply, 2);
            EXPECT_EQ(held->hash_key, s.hash_key);
            EXPECT_EQ(held->hply, s.hply);
            // The copy must point into its own stack; a pointer into the owner's would have
            // several threads writing one node.
            EXPECT_EQ(held->current_node, &held->stack[2]);
            EXPECT_EQ(held->stack[2].alpha, -50);
            EXPECT_EQ(held->stack[2].best_score, 10);
            EXPECT_EQ(held->stack[2].best_move, 0u);
            EXPECT_EQ(held->stack[2].pv_length, 2);
            EXPECT_EQ(processors[i].state, processor_go) << i;
        } else {
            EXPECT_EQ(held, nullptr) << i;
        }
    }
    clear_fake_slots(s);
}

TEST(SearchSplit, RefusedNodes) {
    struct Case {
        const char* what;
        int depth_plies, idle, stop, split_ply;
        PickerStage stage;
    };
    // Each row departs in one respect from a node that would be split: six plies deep, three idle,
    // not stopped, split_ply 1 with the node at ply 2, quiet stage. A refusal can therefore be put
    // down to that one value.
    const Case cases[] = {
        {"depth at smp_depth", 4, 3, 0, 1, picking_quiets},
        {"nobody waiting", 6, 0, 0, 1, picking_quiets},
        {"stopped", 6, 3, 1, 1, picking_quiets},
        {"a copy's own split node", 6, 3, 0, 2, picking_quiets},
        {"losing captures stage", 6, 3, 0, 1, picking_bad_captures},
        {"evasions", 6, 3, 0, 1, picking_evasions},
    };
    // The threshold is a global that other tests change, so it is set here before the depths in
    // the table mean anything.
    smp_depth = 4;
    Searcher owner_stand_in;
    for (const Case& c : cases) {
        Searcher& s = split_candidate();
        s.parent = &owner_stand_in;   // a copy: the refusals that only a copy meets apply too
        fake_waiting_slots(3);
        // This overrides the count set by the helper. In the row with 0 the slots themselves still
        // say they wait, so the refusal comes from the count.
        n_idle = c.idle;
        s.stop = c.stop;
        s.split_ply = c.split_ply;
        s.current_node->depth = c.depth_plies * unit_depth;
        s.current_node->stage = c.stage;
        EXPECT_EQ(check_split(s), 0) << c.what;
        EXPECT_EQ(s.n_workers, 0) << c.what;
        EXPECT_EQ(processors[1].state, processor_wait) << c.what;
        s.parent = nullptr;
        clear_fake_slots(s);
    }
    Searcher& s = split_candidate();
    fake_waiting_slots(3);
    // Together with the first row this fixes the boundary: four plies are refused and five
    // accepted, so the depth must exceed smp_depth, not merely reach it.
    s.current_node->depth = 5 * unit_depth;
    EXPECT_EQ(check_split(s), 1) << "five plies with smp_depth 4";
    clear_fake_slots(s);
    // The main Searcher splits the node its own work started at: a reply to a root move.
    Searcher& m = split_candidate();
    fake_waiting_slots(3);
    // Both are now 2, the same as in the refused row for a copy's own split node. Only the null
    // parent differs, and it turns the answer round.
    m.split_ply = m.ply;
    EXPECT_EQ(check_split(m), 1) << "the main Searcher's first node";
    clear_fake_slots(m);
}

// A thread that starts waiting after the split joins it while the node has moves left;
// not once they have run out, nor after a cutoff.
TEST(SearchSplit, LateThreadJoinsAnOpenSplitPoint) {
    Searcher& s = split_candidate();
    fake_waiting_slots(1);
    ASSERT_EQ(check_split(s), 1);
    ASSERT_EQ(s.n_workers, 2);
    // Slots 2 and 3 come into being only now, after the split, so check_split could not have taken
    // them.
    n_processors = 4;
    processors[2].state = processor_wait;
    ASSERT_TRUE(join_split_point(2));
    Searcher* late = processors[2].searcher.load();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->parent, &s);
    EXPECT_EQ(late->split_ply, 2);
    EXPECT_EQ(late->hash_key, s.hash_key);
    EXPECT_EQ(late->stack[2].alpha, s.current_node->alpha);
    EXPECT_EQ(late->stack[2].best_move, 0u);
    EXPECT_EQ(processors[2].state, processor_go);
    EXPECT_EQ(s.n_workers, 3);

    while (next_split_move(*late)) {}   // the copy draws every move left
    processors[3].state = processor_wait;
    EXPECT_FALSE(join_split_point(3)) << "no moves left";
    EXPECT_EQ(processors[3].state, processor_wait);
    EXPECT_EQ(s.n_workers, 3);
    clear_fake_slots(s);

    Searcher& t = split_candidate();
    fake_waiting_slots(1);
    ASSERT_EQ(check_split(t), 1);
    signal_cutoff(*copies_of(t)[0]);
    processors[2].state = processor_wait;
    n_processors = 3;
    EXPECT_FALSE(join_split_point(2)) << "cut off";
    // The count stays at 2 after the cutoff, because the copies leave it when they are merged, not
    // when they are stopped.
    EXPECT_EQ(t.n_workers, 2);
    // clear_fake_slots skips the drawing while the owner is cut off; with the flag reset it goes
    // through the ordinary path.
    t.cutoff = 0;
    clear_fake_slots(t);
}

// No Searcher left for the splitting thread: the waiting thread's copy goes back and the
// node is searched on alone.
TEST(SearchSplit, PoolRunningOutGivesTheCopiesBack) {
    Searcher& s = split_candidate();
    fake_waiting_slots(2);
    std::vector<Searcher*> taken;
    for (Searcher& p : searcher_pool)
        if (!p.in_use) taken.push_back(&p);
    ASSERT_GT(taken.size(), 1u);
    // Two waiting slots and the splitting thread would need three copies, but just taken[0] stays
    // free. The split fails halfway, and the checks below look for traces of it in the pool, the
    // slots and the counters.
    for (size_t i = 1; i < taken.size(); i++) taken[i]->in_use = 1;   // one left
    EXPECT_EQ(check_split(s), 0);
    EXPECT_EQ(s.n_workers, 0);
    EXPECT_EQ(s.splits, 0);
    EXPECT_EQ(taken[0]->in_use, 0);
    EXPECT_EQ(processors[1].searcher.load(), nullptr);
    EXPECT_EQ(processors[1].state, processor_wait);
    EXPECT_EQ(processors[0].searcher.load(), &s);
    // The test set these flags itself, so it has to clear them, or later tests would find the pool
    // used up.
    for (Searcher* p : taken) p->in_use = 0;
    clear_fake_slots(s);
}

TEST(SearchSplit, CutoffStopsEveryCopyOnceAndTheOwnerTakesItsResult) {
    Searcher& s = split_candidate();
    fake_waiting_slots(2);
    ASSERT_EQ(check_split(s), 1);
    std::vector<Searcher*> copies = copies_of(s);
    ASSERT_EQ(copies.size(), 3u);
    Searcher& a = *copies[0];
    // A copy of a copy: stopping the split point reaches it too.
    Searcher& b = *copies[1];
    Searcher* nested = nullptr;
    for (Searcher& p : searcher_pool)
        if (!p.in_use) {
            nested = &p;
            break;
        }
    ASSERT_NE(nested, nullptr);
    nested->in_use = 1;
    nested->stop = 0;
    // Linked by hand, as if b had split a node of its own and this were its worker.
    b.workers[0] = nested;
    b.n_workers = 1;

    const Move cut = legal_move(a, "b5c6");
    ASSERT_NE(cut, 0u);
    SearchNode& an = *a.current_node;
    an.best_score = 120;
    an.best_move = cut;
    an.hash_flag = lower;
    signal_cutoff(a);
    signal_cutoff(b);   // a second fail high at the same split point counts nothing
    for (Searcher* c : copies) EXPECT_EQ(c->stop, 1);
    EXPECT_EQ(nested->stop, 1);
    EXPECT_EQ(s.cutoff, 1);
    // The owner learns of the cutoff through its cutoff flag. Its own stop stays clear, since only
    // the work below the split point is over.
    EXPECT_EQ(s.stop, 0);
    EXPECT_EQ(s.bad_splits, 1);

    // The nested copy is unhooked before b is merged, so that b no longer has workers of its own
    // by then.
    b.workers[0] = nullptr;
    b.n_workers = 0;
    nested->in_use = 0;
    a.nodes = 7;
    b.nodes = 5;
    for (Searcher* c : copies) {
        // merge_copy is called with both locks held, smp_lock first and the owner's second. The
        // copy goes back to the pool only after its result has been taken.
        std::lock_guard<SpinLock> outer(smp_lock);
        std::lock_guard<SpinLock> inner(s.lock);
        merge_copy(*c);
        c->in_use = 0;
    }
    const SearchNode& n = *s.current_node;
    EXPECT_EQ(s.n_workers, 0);
    EXPECT_EQ(n.best_score, 120);
    EXPECT_GE(n.best_score, n.beta);
    EXPECT_EQ(n.best_move, cut);
    EXPECT_EQ(n.hash_flag, lower);
    // The two copies bring 7 + 5 = 12 nodes. The check is a lower bound because the third copy and
    // the owner may have counted some too.
    EXPECT_GE(s.nodes, 12);
    clear_fake_slots(s);
}

TEST(SearchThreads, StartedAndEndedInSlotOrder) {
    // Threads left from earlier tests are ended before the capture starts, so their messages do
    // not get into the compared text.
    set_threads(1);
    ::testing::internal::CaptureStdout();
    set_threads(4);
    EXPECT_EQ(n_processors, 4);
    set_threads(2);
    EXPECT_EQ(n_processors, 2);
    set_threads(1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "+ Thread 1 started.\n+ Thread 2 started.\n+ Thread 3 started.\n"
              "- Thread 3 terminated.\n- Thread 2 terminated.\n- Thread 1 terminated.\n");
    for (int i = 1; i < max_processors; i++) EXPECT_EQ(processors[i].state, processor_dead) << i;
    ::testing::internal::CaptureStdout();
    set_threads(40);
    // A request for 40 is cut down to 32 rather than refused.
    EXPECT_EQ(n_processors, 32);
    set_threads(1);
    ::testing::internal::GetCapturedStdout();
}

namespace {

std::vector<std::string> bench_positions(size_t count) {
    std::ifstream in(std::string(FIXTURES_DIR) + "/../../bench/search_positions.epd");
    std::vector<std::string> out;
    std::string line;
    while (out.size() < count && std::getline(in, line))
        if (!line.empty()) out.push_back(line + " 0 1");
    return out;
}

// Every move of the root's variation is legal in turn.
bool pv_is_legal(const char* fen) {
    // The variation is replayed on a separate Searcher, set up once on the first call, so that
    // playing the moves leaves the main Searcher's stack alone while its root is being read.
    static Searcher replay;
    static bool ready = [] {
        init_searcher(replay);
        return true;
    }();
    (void)ready;
    if (!set_fen(replay, fen)) return false;
    const SearchNode& root = main_searcher->stack[0];
    for (int i = 0; i < root.pv_length; i++) {
        bool found = false;
        for (Move m : legal_moves(replay))
            if (m == root.pv[i]) found = true;
        if (!found) return false;
        do_move(replay, root.pv[i]);
    }
    // An empty variation counts as a failure: a finished search must have at least one move to
    // show.
    return root.pv_length >= 1;
}

void searches_stay_sound(const std::vector<int>& thread_counts) {
    const std::vector<std::string> fens = bench_positions(10);
    ASSERT_EQ(fens.size(), 10u);
    smp_depth = 2;   // many more split points than in play
    for (int threads : thread_counts) {
        ::testing::internal::CaptureStdout();
        set_threads(threads);
        ::testing::internal::GetCapturedStdout();
        int splits = 0;
        for (const std::string& fen : fens) {
            SearchRun r = search_position(fen.c_str(), 7, 0);
            Searcher& s = *main_searcher;
            splits += s.splits;
            std::vector<Move> legal;
            set_fen(s, fen.c_str());
            legal = legal_moves(s);
            bool move_legal = false;
            for (Move m : legal) move_legal |= m == r.move;
            EXPECT_TRUE(move_legal) << threads << " threads: " << fen;
            EXPECT_TRUE(pv_is_legal(fen.c_str())) << threads << " threads: " << fen;
            // Mate scores lie near 20000, so the bound rejects false mates as well as values
            // spoilt by a bad merge.
            EXPECT_LT(std::abs(r.score), 2000) << threads << " threads: " << fen;
        }
        // Without a single split the checks above would say nothing about parallel search.
        EXPECT_GT(splits, 0) << threads << " threads";
        for (int i = 1; i < threads; i++) EXPECT_EQ(processors[i].state, processor_sleep) << i;
        // A copy still marked in use after the searches would be lost to every later split.
        for (Searcher& p : searcher_pool) {
            if (&p != main_searcher) {
                EXPECT_EQ(p.in_use, 0);
            }
        }
    }
    ::testing::internal::CaptureStdout();
    // The thread count and smp_depth are globals, so both are put back for the tests that follow.
    set_threads(1);
    ::testing::internal::GetCapturedStdout();
    smp_depth = 4;
}

}  // namespace

TEST(SearchThreads, LegalMovesAndSaneScoresWithTwoFourAndEightThreads) { searches_stay_sound({2, 4, 8}); }

// More threads than cores: waiting threads must yield, never starve the searching ones.
TEST(SearchThreads, EightThreadsOnTwoCores) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    // The cores are picked from those this process may use, as a fixed pair could be outside its
    // mask.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; cpu++)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &two);
            taken++;
        }
    // The mask is narrowed before set_threads runs, because new threads inherit it from the thread
    // that creates them.
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    searches_stay_sound({8});
    // The helper threads have ended by now, so only the calling thread, meant by the 0, needs its
    // old mask back.
    sched_setaffinity(0, sizeof before, &before);
}
