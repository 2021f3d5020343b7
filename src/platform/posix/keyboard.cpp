// Keys from the controlling terminal, decoded to the console's form. With no
// terminal to read from, a key is always waiting and it is Esc, so a prompt
// closes instead of waiting forever.
#include <ctime>
#include <deque>

#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/tty.h"

namespace {

// How long the bytes of one escape sequence may straggle.
constexpr int kSequenceGapMs = 40;
constexpr int kNoTerminalKey = kKeyEscape;

std::deque<int> keys;

// Moves every complete key of the pending bytes into the queue; a sequence
// that stays unfinished for kSequenceGapMs is decided as it stands.
void DecodePending() {
    std::string& pending = TtyPending();
    DecodedKey key{};
    while (!pending.empty()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(pending.data());
        if (!DecodeKey(bytes, pending.size(), false, &key)) {
            if (TtyReadAvailable(kSequenceGapMs)) continue;
            DecodeKey(bytes, pending.size(), true, &key);
        }
        keys.insert(keys.end(), key.codes, key.codes + key.count);
        pending.erase(0, key.consumed);
    }
}

}  // namespace

bool PlatformKeyWaiting() {
    if (TtyDescriptor() < 0) return true;
    if (keys.empty()) {
        TtyReadAvailable(0);
        DecodePending();
    }
    return !keys.empty();
}

int PlatformReadKey() {
    // Bytes that came in during a cursor query may already be pending.
    DecodePending();
    while (keys.empty()) {
        if (TtyDescriptor() < 0) return kNoTerminalKey;  // none, or it hung up
        TtyReadAvailable(-1);
        DecodePending();
    }
    const int key = keys.front();
    keys.pop_front();
    return key;
}

void PlatformDiscardKeys() {
    if (TtyDescriptor() < 0) return;
    while (TtyReadAvailable(0)) {
    }
    DecodePending();
    keys.clear();
}

void PlatformSleep(int milliseconds) {
    timespec delay{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0) {
    }
}
