#include "core/line_reader.h"

namespace zelt {

bool LineReader::Next(std::string& line) {
    line.clear();
    const bool ctrlZEnds = rules_.CtrlZEndsText;
    int c = havePending_ ? pending_ : source_.Get();
    havePending_ = false;
    if (c < 0 || (ctrlZEnds && c == TextEndChar)) {
        pending_ = c;  // stays ended
        havePending_ = true;
        return false;
    }
    for (;; c = source_.Get()) {
        if (c < 0 || (ctrlZEnds && c == TextEndChar)) {
            pending_ = c;  // the end is given at the next call
            havePending_ = true;
            return true;
        }
        if (c == '\n') return true;
        if (c == '\r') {
            const int d = source_.Get();
            if (d != '\n') {
                pending_ = d;
                havePending_ = true;
            }
            return true;
        }
        if (line.size() < LineLengthLimit) line.push_back(static_cast<char>(c));
    }
}

}  // namespace zelt
