#include "platform/audio/AudioBackend.h"

namespace tc::detail {
namespace {

// Headless runs and tests: the state machine already holds everything to report.
class SilentBackend final : public AudioBackend {
 public:
  void start(const AudioSource&, bool) override {}
  void stop(const AudioSource&) override {}
  void setPaused(bool) override {}
  void sync(const std::vector<const AudioSource*>&, bool) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace tc::detail
