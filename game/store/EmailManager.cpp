#include "game/store/EmailManager.h"

#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "game/menus/TextTranslatorManager.h"

namespace game {
namespace {

// The length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) >> 6) != 0x2) return 0;
    unsigned cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    static const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string EmailManager::Displayable(const std::string& value) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < value.size() && chars < maxMailboxChars;) {
        std::size_t n = SequenceLength(value, i);
        if (n == 0) {
            ++i;  // a stray byte is dropped, not guessed at
            continue;
        }
        unsigned char c = static_cast<unsigned char>(value[i]);
        // C0 and DEL, the C1 block (U+0080 to U+009F, next-line among them) and the
        // line and paragraph separators: each would break or hide the one-line label.
        unsigned char c1 = n > 1 ? static_cast<unsigned char>(value[i + 1]) : 0;
        unsigned char c2 = n > 2 ? static_cast<unsigned char>(value[i + 2]) : 0;
        bool control = (n == 1 && (c < 0x20 || c == 0x7F)) || (n == 2 && c == 0xC2 && c1 < 0xA0) ||
                       (n == 3 && c == 0xE2 && c1 == 0x80 && (c2 == 0xA8 || c2 == 0xA9));
        if (!control) {
            out.append(value, i, n);
            ++chars;
        }
        i += n;
    }
    return out;
}

void EmailManager::OnActivate() {
    SetEmail(Object().Name(), "setEmail", TestValue);
    // The label only shows the mailbox; it must not act as a button.
    if (engine::Button* button = GetComponent<engine::Button>()) button->SetEnabled(false);
}

void EmailManager::OnReset() {
    engine::Log("邮箱检测器已就绪");
    if (!EmailNum) EmailNum = Object().GetComponentInChildren<engine::TextLabel>(true);
}

void EmailManager::SetEmail(const std::string& EmailManagerName, const std::string& SetMethod,
                            const std::string& testValue) {
    ShowAD("SetEmail", EmailManagerName, SetMethod, testValue);
}

void EmailManager::setEmail(const std::string& value) {
    if (value == "-1") {
        engine::Log("隐藏" + Object().Name());
        Object().SetActive(false);
        return;
    }
    engine::TextLabel* label = EmailNum.Get();
    if (!label) return;
    // The host's answer is shown and nothing more; it is cleaned so that it shows as one
    // short line, and put in once, so a "{0}" inside it stays as written.
    std::string text = TextTranslatorManager::Get(TextTranslatorManager::Keys::ServiceMail);
    const std::string mailbox = Displayable(value) + mailDomain;
    if (std::size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, mailbox);
    else
        text += mailbox;
    label->text = text;
}

void EmailManager::ShowAD(const std::string& ADName, const std::string& ObjectName, const std::string& Method,
                          const std::string& Value) {
    engine::World& world = GetWorld();
    // A host without the method, or no host at all, leaves the label as the scene has it.
    (void)world.GetPlatform().GetHost().Call(world, ADName, {ObjectName, Method, Value});
}

}  // namespace game
