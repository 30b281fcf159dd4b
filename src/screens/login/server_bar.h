// The bar in the lower left corner that names the chosen game server, and the panel of all servers that it opens.
#pragma once

#include "session/account/account.h"
#include "widgets/kit.h"

namespace stockade {

// A line of text on the dark strip that the buttons along the title picture's lower edge are made of.
Ref<Button> stripButton(Ref<Node> content, double width, OnTap onTap);

// The first-login scene's account button, on the same line as the server bar, with its lower right corner this far in
// from the board's.
inline constexpr double kAccountButtonWidth = 194;
inline constexpr Point kAccountButtonInset{20, 15};

// Covers the board. It hides `covered` while its panel is open, and opens the panel with its middle at `panelAt`.
class ServerBar final : public Node {
 public:
  ServerBar(Node& covered, Point panelAt);

  // Follows a new server list.
  void refresh();

 private:
  void createSwitchLayer();
  void closePanel();
  Ref<Node> newServerBtn(std::string_view frame, const ServerEntry& server);

  Node& covered_;
  Point panelAt_;
  Weak<Node> bar_;
  Weak<Node> panel_;
  Weak<TableView> table_;
  std::vector<ServerEntry> serverList_;
};

}  // namespace stockade
