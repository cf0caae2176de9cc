// ToonIdRecords, TileNameRecords, ShotRecords: the three undo stacks of GameManager (TooneId,
// TooneParentName, NewTooneReached), kept packed. An entry is stored as small numbers in bytes
// and read back as the text record it stands for, built when read: "3,5,2," (toon ids, each
// followed by a comma), "GridTile_c0_r7,GridTile_c2_r7," (tile names, likewise), "1" (the
// shot toon's id). A 5 x 8 board with 25 toons takes about 45 bytes over the three stacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Entries of unsigned numbers packed in one byte array, seven bits a byte; the base of the
// stacks below.
class PackedEntries {
public:
    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    void pop_back();

protected:
    void begin_entry() { starts_.push_back(static_cast<uint32_t>(bytes_.size())); }
    void put(uint64_t value);
    // The numbers of entry k, in the order they were put.
    std::vector<uint64_t> numbers(size_t k) const;

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> starts_;  // where each entry begins in bytes_
};

// TooneId: an entry lists the toon ids of the board's toons in walk order.
class ToonIdRecords : public PackedEntries {
public:
    void push_back(std::span<const int> ids);
    std::string operator[](size_t k) const;
    std::string front() const { return (*this)[0]; }
    std::string back() const { return (*this)[size() - 1]; }
};

// TooneParentName: an entry lists the names of the tiles holding those toons. Every name is
// kept once; an entry holds runs of consecutive names of that table (a board read in its
// fixed order mostly is a few runs).
class TileNameRecords : public PackedEntries {
public:
    void push_back(std::span<const std::string_view> names);
    std::string operator[](size_t k) const;
    std::string front() const { return (*this)[0]; }
    std::string back() const { return (*this)[size() - 1]; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    uint32_t index_of(std::string_view name);
    std::vector<std::string> names_;
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> index_;
};

// NewTooneReached: an entry is the shot toon's id as text. A decimal int is kept as a number,
// any other text as it is.
class ShotRecords {
public:
    void push_back(const std::string& text);
    void pop_back();
    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    std::string operator[](size_t k) const;
    std::string front() const { return (*this)[0]; }
    std::string back() const { return (*this)[size() - 1]; }

private:
    std::vector<int32_t> values_;
    std::vector<std::pair<size_t, std::string>> texts_;  // the entries that are no decimal int, by position
};
