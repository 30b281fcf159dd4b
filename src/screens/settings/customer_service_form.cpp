// Where a player writes a report to customer service. Its delivery is not waited for.
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "session/account/problem_report.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kSize{943, 713};
constexpr Rect kReportBox{226, 336, 661, 263};
constexpr Size kReportFieldShare{0.9, 0.8};     // Of the box.
constexpr Rect kContactBox{226, 222, 661, 60};  // The frame; the edit box in it is lower.
constexpr double kContactFieldHeight = 45;
// The house's smallest type: a contact typed at 15 points would be smaller than anything else in the game.
constexpr double kContactFontSize = 16;
constexpr Size kSendButton{145, 61};
constexpr double kSendPressScale = 0.8;
constexpr int kShortestReport = 8;
constexpr int kLongestReport = 100;
constexpr const char* kDefaultServiceNumber = "1800-7862-5233";

// Counts characters rather than bytes, so an accented letter is not charged twice. A text that
// cannot be measured counts as 0, which send() turns down as too short.
int charactersIn(const EditBox& box) { return tools::utfstrlen(box.text()).value_or(tools::Utf8Length{}).characters; }

// The contact is optional, so an empty one passes. Otherwise it must be 3 to 16 digits and nothing
// else: "12345" passes, "12" and "+12345" do not. The field itself accepts up to 50 characters of
// any kind, so this is where a wrong one is caught.
bool isContact(const std::string& contact) {
  return contact.empty() ||
         (contact.size() >= 3 && contact.size() <= 16 && contact.find_first_not_of("0123456789") == std::string::npos);
}

// The constructor builds the whole form, a timer keeps the counter in step with the report, and
// send() checks both fields before anything leaves. A failed check only shows a tip, so the player
// keeps what was typed.
class ui_customer_service_t final : public ui_layer_base_t {
 public:
  ui_customer_service_t() {
    resmng::holdPlistRes(*this, {"ui/custom_service/custom_service.plist"});
    addWindow(kSize, text("customer_service"));
    // A tap anywhere on the report's box gives its field the keyboard.
    report_ =
        &addBox("customer_service_desc", kReportBox,
                {kReportBox.width * kReportFieldShare.width, kReportBox.height * kReportFieldShare.height},
                {.fontSize = 30, .placeholder = text("customer_service_desc_normal"), .multiLine = true, .padding = 0});
    counter_ = &add(inkLabel("", 20), {kReportBox.right() - 6, kReportBox.y - 22}, anchor::kRight);
    contact_ = &addBox("customer_service_player_qq", kContactBox, {kContactBox.width, kContactFieldHeight},
                       {.fontSize = kContactFontSize,
                        .placeholder = text("customer_service_player_qq_normal"),
                        .maxLength = 50,
                        .padding = 16});
    // Once anything is typed, the hint is gone for good.
    contact_->onChanged([this](const std::string&) { contact_->setPlaceholder(""); });
    add(inkLabel(text("customer_service_reward_desc"), 18, theme::kFaintInk, kContactBox.width),
        {kContactBox.x + 6, kContactBox.y - 22}, anchor::kLeft);
    add(button(text("customer_service_commit"), [this] { send(); },
               {.size = kSendButton, .face = "home_icon_2/name_input_button.png"}),
        {kSize.width / 2, 128})
        .setPressScale(kSendPressScale);
    // The built-in number stands in when the settings name none.
    const std::string& number = settings().CUSTOMER_QQ;
    add(inkLabel(text("customer_service_qq") + (number.empty() ? kDefaultServiceNumber : number), 20, theme::kBlueInk,
                 800),
        {kSize.width / 2, 60});

    // Called once by hand so that the counter is filled from the start; after that the timer reads
    // the field every 0.05 seconds.
    refresh();
    every(0.05, [this] { refresh(); });
    becomeSubScreen();
  }

 private:
  // A frame with a field over its middle.
  EditBox& addBox(std::string_view caption, const Rect& area, Size field, EditOptions options) {
    // The caption ends 16 short of the frame and may be area.x - 56 wide: for a frame at 226 it
    // has 170 and lies between 40 and 210.
    add(inkLabel(text(caption), g_version_vietnam ? 20 : 22, theme::kInk, area.x - 56), {area.x - 16, area.top() - 30},
        anchor::kRight);
    options.color = theme::kInk;
    options.placeholderColor = theme::kFaintInk;
    Button& frame = add(make<Button>(nineSlice("custom_service/customService_bg.png", area.size())), area.center(),
                        anchor::kCenter);
    EditBox& box = add(make<EditBox>(field, std::move(options)), area.center());
    frame.setPressScale(1);
    // The field is smaller than its frame, for the report 594.9 by 210.4 inside 661 by 263, so a
    // tap on the rim reaches the frame and is handed on. Field and frame are both children of this
    // form, which is why the reference can be kept.
    frame.onTap([&box] { box.beginEditing(); });
    return box;
  }

  void refresh() {
    // The report's field is given no maximum length, so this can go below zero: 101 characters
    // leave -1, which turns the counter red and brings up the tip.
    const int left = kLongestReport - charactersIn(*report_);
    if (left < 0) showColorTips(text("customer_service_num_big"));
    counter_->setText(text("customer_service_left_warmming", left))
        .setColor(left < 0 ? theme::kRedInk : theme::kFaintInk);
  }

  void send() {
    const int length = charactersIn(*report_);
    if (length < kShortestReport) return showColorTips(text("customer_service_num_small"));
    if (length > kLongestReport) return showColorTips(text("customer_service_num_big"));
    if (!isContact(contact_->text())) return showColorTips(text("customer_service_qq_warmming"));
    // The address is put together from the two fields, so this has to come before close().
    Version2::getVersionInstance().commitbug(problemReportUrl(report_->text(), contact_->text()));
    close();
    showColorTips(text("customer_service_end"));
  }

  EditBox* report_;
  EditBox* contact_;
  Label* counter_;
};

const Route<to::CustomerService> kRoute([](const to::CustomerService&) { return make<ui_customer_service_t>(); });

}  // namespace
}  // namespace stockade
