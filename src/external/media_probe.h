// Single-value questions to the media probe about a source, in the probe's
// own command forms.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ondrel {

class ChildControl;

class MediaProbe {
  public:
    explicit MediaProbe(std::string resourcesFolder) : m_resources(std::move(resourcesFolder)) {}
    // Each question runs under control, so a Stop ends a probe that hangs.
    void setControl(ChildControl* control) { m_control = control; }

    // Asks these questions about every source now, a few at a time, on
    // threads of their own; a later query for one of them waits for its
    // answer instead of running the probe again. The threads are waited for
    // when the returned value goes.
    class AskedAhead {
      public:
        AskedAhead() = default;
        AskedAhead(AskedAhead&&) = default;
        AskedAhead& operator=(AskedAhead&&) = default;
        ~AskedAhead();

      private:
        friend class MediaProbe;
        std::vector<std::thread> m_askers;
    };
    [[nodiscard]] AskedAhead askAhead(const std::vector<std::string>& sources, const std::vector<std::string>& informs,
                                      int atOnce);

    // The probe's answer with every blank removed; nothing when it failed.
    std::optional<std::string> query(const std::string& inform, const std::string& sourcePath) const;
    // The answer's leading whole number; 0 when there is none.
    long long number(const std::string& inform, const std::string& sourcePath) const;

    static constexpr const char* kFrameCount = "Video;%FrameCount%";
    static constexpr const char* kDuration = "General;%Duration%";

    long long width(const std::string& source) const { return number("Video;%Width%", source); }
    long long height(const std::string& source) const { return number("Video;%Height%", source); }
    long long durationMs(const std::string& source) const { return number(kDuration, source); }
    long long frameCount(const std::string& source) const { return number(kFrameCount, source); }
    std::optional<std::string> bitsPerPixel(const std::string& source) const
    {
        return query("Video;%Bits-(Pixel*Frame)%", source);
    }

    // The command line for one query, with its %% written as the template has them.
    std::string commandFor(const std::string& inform, const std::string& sourcePath) const;
    const std::string& resourcesFolder() const { return m_resources; }

  private:
    struct Answers;
    static std::optional<std::string> run(const std::string& resources, ChildControl* control,
                                          const std::string& inform, const std::string& sourcePath);

    std::string m_resources;
    ChildControl* m_control = nullptr;
    std::shared_ptr<Answers> m_answers;
};

} // namespace ondrel
