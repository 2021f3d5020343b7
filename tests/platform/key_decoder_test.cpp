/*
 * Checks DecodeKey, which turns the first key in a run of terminal bytes into console codes:
 * either a prefix of 224 or 0 followed by a code, or one code for a plain byte. With complete
 * false, an unfinished sequence is left undecoded so that more bytes can be waited for. With
 * complete true, whatever is there is decided.
 */
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Decoded {
    bool done;
    std::size_t consumed;
    std::vector<int> codes;
};

// When DecodeKey reports not done, nothing is read from key, and consumed and codes come back
// empty.
Decoded Decode(const std::string& bytes, bool complete) {
    DecodedKey key{};
    const bool done = DecodeKey(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                complete, &key);
    if (!done) return {false, 0, {}};
    return {true, key.consumed, std::vector<int>(key.codes, key.codes + key.count)};
}

}  // namespace

TEST(KeyDecoder, SequencesToConsoleCodes) {
    struct Case { const char* bytes; std::vector<int> codes; };
    // Shift is dropped, but Ctrl and Alt give codes of their own. An unknown sequence is still
    // consumed whole, as 224 and kUnlistedKeyCode. DEL reads as 8, and a non-ASCII byte comes
    // through alone.
    const Case cases[] = {
        {"\x1b[A", {224, 72}},  {"\x1b[B", {224, 80}},   {"\x1b[C", {224, 77}},
        {"\x1b[D", {224, 75}},  {"\x1bOA", {224, 72}},   {"\x1b[H", {224, 71}},
        {"\x1b[F", {224, 79}},  {"\x1bOH", {224, 71}},   {"\x1bOF", {224, 79}},
        {"\x1b[1~", {224, 71}}, {"\x1b[7~", {224, 71}},  {"\x1b[4~", {224, 79}},
        {"\x1b[8~", {224, 79}}, {"\x1b[5~", {224, 73}},  {"\x1b[6~", {224, 81}},
        {"\x1b[2~", {224, 82}}, {"\x1b[3~", {224, 83}},  {"\x1bOP", {0, 59}},
        {"\x1bOS", {0, 62}},    {"\x1b[[A", {0, 59}},    {"\x1b[[E", {0, 63}},
        {"\x1b[15~", {0, 63}},  {"\x1b[17~", {0, 64}},   {"\x1b[21~", {0, 68}},
        {"\x1b[23~", {224, 133}}, {"\x1b[24~", {224, 134}},
        {"\x1b[1;2A", {224, 72}},   // Shift-Up is Up
        {"\x1b[1;5A", {224, 141}},  // Ctrl-Up
        {"\x1b[5;5~", {224, 134}},  // Ctrl-PgUp
        {"\x1b[1;3H", {0, 151}},    // Alt-Home
        {"\x1b[99~", {224, kUnlistedKeyCode}}, {"\x1b[<0;1;2M", {224, kUnlistedKeyCode}},
        {"\x1bx", {224, kUnlistedKeyCode}},
        {"a", {'a'}}, {"\r", {13}}, {"\x7f", {8}}, {"\xe2", {0xe2}},
    };
    for (const Case& c : cases) {
        const Decoded decoded = Decode(c.bytes, false);
        // Adding 1 skips the leading escape byte, so failure messages print readably.
        EXPECT_TRUE(decoded.done) << c.bytes + 1;
        EXPECT_EQ(decoded.consumed, std::string(c.bytes).size()) << c.bytes + 1;
        EXPECT_EQ(decoded.codes, c.codes) << c.bytes + 1;
    }
}

TEST(KeyDecoder, EverySplitOfASequenceWaitsForMore) {
    for (const std::string sequence : {"\x1b[6~", "\x1b[1;5A", "\x1bOP", "\x1b[[B"}) {
        // Every proper prefix, from 1 byte up to one short of the whole, must wait.
        for (std::size_t cut = 1; cut < sequence.size(); ++cut) {
            EXPECT_FALSE(Decode(sequence.substr(0, cut), false).done) << cut;
        }
    }
}

TEST(KeyDecoder, WhatStaysUnfinishedIsDecidedWhenNoMoreComes) {
    Decoded lone = Decode("\x1b", true);
    EXPECT_EQ(lone.codes, std::vector<int>{27});
    EXPECT_EQ(lone.consumed, 1u);
    // "\x1b[1;" is 4 bytes, and all of them are consumed as one unlisted key.
    Decoded partial = Decode("\x1b[1;", true);
    EXPECT_EQ(partial.codes, (std::vector<int>{224, kUnlistedKeyCode}));
    EXPECT_EQ(partial.consumed, 4u);
    EXPECT_FALSE(Decode("", true).done);
}

TEST(KeyDecoder, OnlyTheFirstKeyIsTaken) {
    Decoded first = Decode("\x1b[Ax", false);
    EXPECT_EQ(first.consumed, 3u);
    // A second escape cannot continue a sequence, so the first one is decoded alone as Esc, and
    // the rest stays for the next call.
    Decoded doubleEscape = Decode("\x1b\x1b[B", false);
    EXPECT_EQ(doubleEscape.codes, std::vector<int>{27});
    EXPECT_EQ(doubleEscape.consumed, 1u);
}

TEST(KeyDecoder, OverlongSequencesAreSwallowed) {
    // That is 2 + 40 = 42 bytes, consumed as one key without waiting for more.
    const std::string runaway = "\x1b[" + std::string(40, '1');
    const Decoded decoded = Decode(runaway, false);
    EXPECT_TRUE(decoded.done);
    EXPECT_EQ(decoded.consumed, runaway.size());
}
