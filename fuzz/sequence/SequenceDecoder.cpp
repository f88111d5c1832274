#include "SequenceDecoder.h"

#include "SequenceModel.h"

#include <numbers>
#include <sstream>

namespace sequence_harness {

namespace {

constexpr std::array<char const*, opCount> opNames = {
    "create", "recreate", "handOver",       "handOverHeld",     "remove",
    "attach", "detach",   "putIn",          "takeOut",          "join",
    "leave",  "exclude",  "strangerAttach", "attachToStranger", "strangerPutIn"};

class Reader {
public:
    explicit Reader(std::span<std::uint8_t const> bytes) noexcept
        : bytes_(bytes) {}
    bool atEnd() const noexcept { return position_ >= bytes_.size(); }
    int next(int range) noexcept {
        int const value = position_ < bytes_.size() ? bytes_[position_] : 0;
        ++position_;
        return value % range;
    }

private:
    std::span<std::uint8_t const> bytes_;
    std::size_t position_ = 0;
};

} // namespace

std::vector<Step> decode(std::span<std::uint8_t const> bytes, std::size_t limit) {
    std::vector<Step> steps;
    Reader reader(bytes);
    while (!reader.atEnd() && steps.size() < limit) {
        Step step;
        step.op = reader.next(opCodes);
        step.args[0] = reader.next(nodeCount);
        for (std::size_t i = 1; i < step.args.size(); ++i) {
            step.args[i] = reader.next(256);
        }
        steps.push_back(step);
    }
    return steps;
}

std::string describe(std::vector<Step> const& steps) {
    std::ostringstream text;
    for (Step const& s : steps) {
        text << ' ' << (s.known() ? opNames[static_cast<std::size_t>(s.op)] : "nothing") << '('
             << s.args[0] << ',' << s.args[1] << ',' << s.args[2] << ',' << s.args[3] << ')';
    }
    return text.str();
}

UXTran3D location(int choice) {
    switch (choice) {
    case 0:
        return UXTran3D();
    case 1:
        return UXTran3D::translation(1, 2, 3);
    case 2:
        return UXTran3D::rotation(0, 0, 1, std::numbers::pi / 2);
    case 3:
        return UXTran3D::rotation(1, 0, 0, std::numbers::pi / 2) * UXTran3D::translation(0, -2, 1);
    default:
        return UXTran3D(UXTran3D::Elements{}); // not invertible: the initialisation fails
    }
}

Kind const* kindOf(int choice) {
    return choice < static_cast<int>(kinds.size()) ? &kinds[static_cast<std::size_t>(choice)]
                                                   : nullptr;
}

} // namespace sequence_harness
