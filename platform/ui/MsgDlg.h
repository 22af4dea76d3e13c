#pragma once
// Modal message boxes in Spanish, titled with the program name. Message texts
// keep CR LF line breaks as the program writes them; they become plain line
// breaks only for display.
#include <functional>
#include <string>

class QWidget;

namespace MsgDlg {

enum class TKind { Warning, Information, Error, Confirmation };

struct TRequest {
    TKind Kind = TKind::Warning;
    std::string Title;
    std::string Text;  // as given, CR LF kept
};

inline constexpr const char* kTitle = "Quorvalind";

// Display form of a message text: CR LF and lone CR become LF.
std::string DisplayText(const std::string& text);

void Warning(QWidget* parent, const std::string& text, const std::string& title = kTitle);
void Information(QWidget* parent, const std::string& text, const std::string& title = kTitle);
void Error(QWidget* parent, const std::string& text, const std::string& title = kTitle);
// A question with the buttons "Sí" and "No"; true for "Sí". "No" is the default.
bool Confirm(QWidget* parent, const std::string& text, const std::string& title = kTitle);

// The width a window needs for its title bar to show the whole title: the
// title in the bold font window managers commonly use, plus room for the
// icon and the buttons of the bar.
int TitleBarWidth(const QWidget* window, const std::string& title);

// Tests replace the boxes: the handler sees every request and gives the
// answer of a confirmation. An empty handler restores the boxes.
void SetHandlerForTests(std::function<bool(const TRequest&)> handler);

}  // namespace MsgDlg
