// Tiles of work that rectangles of one canvas share, kept between calls in bounded memory.
//
// Some effects work out tables that depend on the canvas and the parameters but not on the
// rectangle asked for (the swirl's angles, the row wave's rows). A whole-picture call makes its
// table once; rectangles of the same canvas, computed one after another or at once on the
// pool, take the same table in tiles from here instead: each tile is made once and kept while
// the set's share of memory allows, the least recently used going first. A canvas far beyond
// memory so keeps only the tiles in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace scintara {

// A finaliser that mixes one more word into a hash (that of splitmix64).
constexpr std::uint64_t MixHash(std::uint64_t h, std::uint64_t word) {
    h += word + 0x9e3779b97f4a7c15;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9;
    h = (h ^ (h >> 27)) * 0x94d049bb133111eb;
    return h ^ (h >> 31);
}

// Tiles of type Tile by Key (with ==, and Hash giving a std::size_t), at most maxTiles of them.
// They are kept in shards, each with its own lock and its share of the tiles, so that the
// pool's threads, which look tiles up at once, seldom wait for each other.
template <class Key, class Tile, class Hash>
class KeptTiles {
public:
    explicit KeptTiles(std::size_t maxTiles) : perShard_(maxTiles / kShards > 0 ? maxTiles / kShards : 1) {}

    // The tile of `key`, made by make(Tile&) when it is not kept. Two threads that miss at once
    // both make it and the first one kept is returned to both; a tile in use stays alive after
    // it leaves the set.
    template <class Make>
    std::shared_ptr<const Tile> Get(const Key& key, Make&& make) {
        // The shard from the top bits of the hash times a large odd number, so that the maps'
        // buckets, which take the low bits, still spread within a shard (and std::size_t may
        // have 32 bits).
        const std::uint64_t spread = static_cast<std::uint64_t>(Hash{}(key)) * 0x9e3779b97f4a7c15u;
        Shard& shard = shards_[spread >> 60];
        if (auto tile = shard.Find(key)) return tile;
        auto tile = std::make_shared<Tile>();
        make(*tile);
        return shard.Keep(key, std::move(tile), perShard_);
    }

private:
    static constexpr std::size_t kShards = 16;  // the top 4 bits pick one

    class Shard {
    public:
        std::shared_ptr<const Tile> Find(const Key& key) {
            std::lock_guard lock(guard_);
            const auto found = index_.find(key);
            if (found == index_.end()) return nullptr;
            order_.splice(order_.begin(), order_, found->second);  // now the most recently used
            return found->second->second;
        }
        std::shared_ptr<const Tile> Keep(const Key& key, std::shared_ptr<const Tile> tile, std::size_t most) {
            std::lock_guard lock(guard_);
            if (const auto found = index_.find(key); found != index_.end()) return found->second->second;
            order_.emplace_front(key, std::move(tile));
            index_.emplace(key, order_.begin());
            if (order_.size() > most) {
                index_.erase(order_.back().first);
                order_.pop_back();
            }
            return order_.front().second;
        }

    private:
        using Entry = std::pair<Key, std::shared_ptr<const Tile>>;
        std::mutex guard_;
        std::list<Entry> order_;  // most recently used first
        std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
    };

    std::size_t perShard_;
    Shard shards_[kShards];
};

}  // namespace scintara
