// Keys from the controlling terminal, decoded to the console's form. With no
// terminal to read from, a key is always waiting and it is Esc, so a prompt
// closes instead of waiting forever.
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/session.h"
#include "platform/posix/tty.h"

namespace {

// How long the bytes of one escape sequence may straggle.
constexpr int kSequenceGapMs = 40;
constexpr int kNoTerminalKey = kKeyEscape;

bool HasRoomForKey(const TerminalState& terminal) {
    return terminal.keyCount + 2 <= TerminalState::kQueuedKeys;
}

void QueueKey(TerminalState* terminal, const DecodedKey& key) {
    for (int at = 0; at < key.count; ++at) {
        const std::size_t slot = (terminal->firstKey + terminal->keyCount) % TerminalState::kQueuedKeys;
        terminal->keys[slot] = key.codes[at];
        ++terminal->keyCount;
    }
}

// Moves every complete key of the pending bytes into the queue, as far as
// it has room; a sequence that stays unfinished for kSequenceGapMs is
// decided as it stands.
void DecodePending() {
    TerminalState& terminal = Session().terminal;
    std::size_t count = 0;
    const char* pending = TtyPending(&count);
    DecodedKey key{};
    while (count > 0 && HasRoomForKey(terminal)) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(pending);
        if (!DecodeKey(bytes, count, false, &key)) {
            if (TtyReadAvailable(kSequenceGapMs)) {
                pending = TtyPending(&count);
                continue;
            }
            DecodeKey(bytes, count, true, &key);
        }
        QueueKey(&terminal, key);
        TtyTakePending(0, key.consumed);
        pending = TtyPending(&count);
    }
}

}  // namespace

bool PlatformKeyWaiting() {
    if (TtyDescriptor() < 0) return true;
    if (Session().terminal.keyCount == 0) {
        TtyReadAvailable(0);
        DecodePending();
    }
    return Session().terminal.keyCount != 0;
}

int PlatformReadKey() {
    // Bytes that came in during a cursor query may already be pending.
    DecodePending();
    TerminalState& terminal = Session().terminal;
    while (terminal.keyCount == 0) {
        if (TtyDescriptor() < 0) return kNoTerminalKey;  // none, or it hung up
        TtyReadAvailable(-1);
        DecodePending();
    }
    const int key = terminal.keys[terminal.firstKey];
    terminal.firstKey = (terminal.firstKey + 1) % TerminalState::kQueuedKeys;
    --terminal.keyCount;
    return key;
}

void PlatformDiscardKeys() {
    if (TtyDescriptor() < 0) return;
    while (TtyReadAvailable(0)) {
    }
    // Decoded, not just dropped: the rest of a sequence cut by the read
    // must not come in later as keys of its own.
    TerminalState& terminal = Session().terminal;
    std::size_t count = 0;
    do {
        DecodePending();
        terminal.firstKey = 0;
        terminal.keyCount = 0;
        TtyPending(&count);
    } while (count > 0);
}
