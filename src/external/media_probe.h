// Single-value questions to the media probe about a source, in the probe's
// own command forms.
#pragma once

#include <optional>
#include <string>

namespace ondrel {

class ChildControl;

class MediaProbe {
  public:
    explicit MediaProbe(std::string resourcesFolder) : m_resources(std::move(resourcesFolder)) {}
    // Each question runs under control, so a Stop ends a probe that hangs.
    void setControl(ChildControl* control) { m_control = control; }

    // The probe's answer with every blank removed; nothing when it failed.
    std::optional<std::string> query(const std::string& inform, const std::string& sourcePath) const;
    // The answer's leading whole number; 0 when there is none.
    long long number(const std::string& inform, const std::string& sourcePath) const;

    long long width(const std::string& source) const { return number("Video;%Width%", source); }
    long long height(const std::string& source) const { return number("Video;%Height%", source); }
    long long durationMs(const std::string& source) const { return number("General;%Duration%", source); }
    long long frameCount(const std::string& source) const { return number("Video;%FrameCount%", source); }
    std::optional<std::string> bitsPerPixel(const std::string& source) const
    {
        return query("Video;%Bits-(Pixel*Frame)%", source);
    }

    // The command line for one query, with its %% written as the template has them.
    std::string commandFor(const std::string& inform, const std::string& sourcePath) const;
    const std::string& resourcesFolder() const { return m_resources; }

  private:
    std::string m_resources;
    ChildControl* m_control = nullptr;
};

} // namespace ondrel
