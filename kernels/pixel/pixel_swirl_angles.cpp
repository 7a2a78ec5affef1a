// The kept swirl angle tiles: a map from what a tile depends on to the tile, in order of use.
#include <bit>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include "kernels/pixel/pixel_swirl_angles_p.h"

namespace scintara {

namespace {

// What a tile's angles depend on: the twist, the size, the routine and the tile's place.
struct TileKey {
    std::uint32_t twistBits;
    int m;
    SwirlAngleRoutine angles;
    int row, column;

    friend bool operator==(const TileKey&, const TileKey&) = default;
};

// A mix of every word of the key (the finaliser of splitmix64 over their sum in turn).
std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h += word + 0x9e3779b97f4a7c15;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9;
    h = (h ^ (h >> 27)) * 0x94d049bb133111eb;
    return h ^ (h >> 31);
}

struct TileKeyHash {
    std::size_t operator()(const TileKey& k) const {
        std::uint64_t h = Mix(0, static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.row)) << 32 | static_cast<std::uint32_t>(k.column));
        h = Mix(h, static_cast<std::uint64_t>(k.twistBits) << 32 | static_cast<std::uint32_t>(k.m));
        return static_cast<std::size_t>(Mix(h, reinterpret_cast<std::uintptr_t>(k.angles)));
    }
};

// The tiles are kept in shards, each with its own lock and its own share of the memory, so that
// the pool's threads, which look tiles up at once, seldom wait for each other.
constexpr std::size_t kShards = 16;
constexpr std::size_t kTilesPerShard = kSwirlAngleBytes / sizeof(SwirlAngleTile) / kShards;

class KeptTiles {
public:
    std::shared_ptr<const SwirlAngleTile> Find(const TileKey& key) {
        std::lock_guard lock(guard_);
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, found->second);  // now the most recently used
        return found->second->second;
    }

    // Keeps `tile` for `key`, or returns the one another thread kept for it meanwhile.
    std::shared_ptr<const SwirlAngleTile> Keep(const TileKey& key, std::shared_ptr<const SwirlAngleTile> tile) {
        std::lock_guard lock(guard_);
        const auto found = index_.find(key);
        if (found != index_.end()) return found->second->second;
        order_.emplace_front(key, std::move(tile));
        index_.emplace(key, order_.begin());
        if (order_.size() > kTilesPerShard) {
            index_.erase(order_.back().first);
            order_.pop_back();  // a call that still uses it holds its own reference
        }
        return order_.front().second;
    }

private:
    using Entry = std::pair<TileKey, std::shared_ptr<const SwirlAngleTile>>;
    std::mutex guard_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<TileKey, std::list<Entry>::iterator, TileKeyHash> index_;
};

KeptTiles& ShardOf(std::size_t hash) {
    static KeptTiles shards[kShards];
    return shards[hash >> 32 & (kShards - 1)];
}

}  // namespace

std::shared_ptr<const SwirlAngleTile> SwirlAngles(const SwirlGeometry& g, SwirlAngleRoutine angles, int row, int column) {
    const TileKey key{std::bit_cast<std::uint32_t>(g.twist), g.m, angles, row, column};
    const std::size_t hash = TileKeyHash{}(key);
    KeptTiles& shard = ShardOf(hash);
    if (auto tile = shard.Find(key)) return tile;
    auto tile = std::make_shared<SwirlAngleTile>();
    for (int i = 0; i < kSwirlAngleTile; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kSwirlAngleTile;
        angles(g, row * kSwirlAngleTile + i, column * kSwirlAngleTile, kSwirlAngleTile, tile->cos + at, tile->sin + at);
    }
    return shard.Keep(key, std::move(tile));
}

}  // namespace scintara
