#include "system/linux/atspi_roles.h"

#include <array>
#include <utility>

namespace tarnwick::system::linux_impl {

namespace {

// AT-SPI role -> AX role. What the AX name decides downstream: the phrase of the step text, whether
// the element is a click target of its own, and whether it is a container that never has a label.
//   * Toggle buttons are check boxes ("Toggle 'Bold'"), as a toggle control reads on other desktops.
//   * Single-line and multi-line text both read "Click on the '…' field"; GTK's plain "text" role is
//     used for entries as well as text views, so it maps to AXTextField and terminals to AXTextArea.
//   * A menu that opens a submenu is itself an item of its parent menu or menu bar.
//   * List items, tree items and table rows are rows: each is a click target.
//   * Labels, static text, paragraphs and captions carry their text as a value or a name.
//   * Documents of every kind are web areas, panels and sections are groups: containers.
constexpr std::pair<AtspiRole, std::string_view> role_table[] = {
    {ATSPI_ROLE_PUSH_BUTTON, "AXButton"},
    {ATSPI_ROLE_PUSH_BUTTON_MENU, "AXMenuButton"},
    {ATSPI_ROLE_TOGGLE_BUTTON, "AXCheckBox"},
    {ATSPI_ROLE_CHECK_BOX, "AXCheckBox"},
    {ATSPI_ROLE_RADIO_BUTTON, "AXRadioButton"},
    {ATSPI_ROLE_COMBO_BOX, "AXComboBox"},
    {ATSPI_ROLE_AUTOCOMPLETE, "AXComboBox"},
    {ATSPI_ROLE_ARROW, "AXDisclosureTriangle"},
    {ATSPI_ROLE_SLIDER, "AXSlider"},
    {ATSPI_ROLE_DIAL, "AXSlider"},
    {ATSPI_ROLE_SCROLL_BAR, "AXScrollBar"},
    {ATSPI_ROLE_PROGRESS_BAR, "AXProgressIndicator"},
    {ATSPI_ROLE_LEVEL_BAR, "AXLevelIndicator"},

    {ATSPI_ROLE_MENU_BAR, "AXMenuBar"},
    {ATSPI_ROLE_POPUP_MENU, "AXMenu"},
    {ATSPI_ROLE_MENU, "AXMenuItem"},
    {ATSPI_ROLE_MENU_ITEM, "AXMenuItem"},
    {ATSPI_ROLE_CHECK_MENU_ITEM, "AXMenuItem"},
    {ATSPI_ROLE_RADIO_MENU_ITEM, "AXMenuItem"},
    {ATSPI_ROLE_TEAROFF_MENU_ITEM, "AXMenuItem"},

    {ATSPI_ROLE_ENTRY, "AXTextField"},
    {ATSPI_ROLE_TEXT, "AXTextField"},
    {ATSPI_ROLE_EDITBAR, "AXTextField"},
    {ATSPI_ROLE_SPIN_BUTTON, "AXTextField"},
    {ATSPI_ROLE_PASSWORD_TEXT, "AXSecureTextField"},
    {ATSPI_ROLE_TERMINAL, "AXTextArea"},
    {ATSPI_ROLE_DATE_EDITOR, "AXDateField"},

    {ATSPI_ROLE_LINK, "AXLink"},
    {ATSPI_ROLE_PAGE_TAB, "AXTab"},
    {ATSPI_ROLE_PAGE_TAB_LIST, "AXTabGroup"},

    {ATSPI_ROLE_LIST, "AXList"},
    {ATSPI_ROLE_LIST_BOX, "AXList"},
    {ATSPI_ROLE_DESCRIPTION_LIST, "AXList"},
    {ATSPI_ROLE_LIST_ITEM, "AXRow"},
    {ATSPI_ROLE_TREE_ITEM, "AXRow"},
    {ATSPI_ROLE_TABLE_ROW, "AXRow"},
    {ATSPI_ROLE_TABLE_CELL, "AXCell"},
    {ATSPI_ROLE_COLUMN_HEADER, "AXCell"},
    {ATSPI_ROLE_ROW_HEADER, "AXCell"},
    {ATSPI_ROLE_TABLE_COLUMN_HEADER, "AXCell"},
    {ATSPI_ROLE_TABLE_ROW_HEADER, "AXCell"},
    {ATSPI_ROLE_TABLE, "AXTable"},
    {ATSPI_ROLE_DOCUMENT_SPREADSHEET, "AXTable"},
    {ATSPI_ROLE_TREE, "AXOutline"},
    {ATSPI_ROLE_TREE_TABLE, "AXOutline"},

    {ATSPI_ROLE_LABEL, "AXStaticText"},
    {ATSPI_ROLE_STATIC, "AXStaticText"},
    {ATSPI_ROLE_ACCELERATOR_LABEL, "AXStaticText"},
    {ATSPI_ROLE_CAPTION, "AXStaticText"},
    {ATSPI_ROLE_PARAGRAPH, "AXStaticText"},
    {ATSPI_ROLE_DESCRIPTION_TERM, "AXStaticText"},
    {ATSPI_ROLE_DESCRIPTION_VALUE, "AXStaticText"},
    {ATSPI_ROLE_FOOTNOTE, "AXStaticText"},
    {ATSPI_ROLE_HEADING, "AXHeading"},
    {ATSPI_ROLE_TOOL_TIP, "AXHelpTag"},
    {ATSPI_ROLE_IMAGE, "AXImage"},
    {ATSPI_ROLE_ICON, "AXImage"},
    {ATSPI_ROLE_DESKTOP_ICON, "AXImage"},
    {ATSPI_ROLE_ANIMATION, "AXImage"},
    {ATSPI_ROLE_IMAGE_MAP, "AXImage"},
    {ATSPI_ROLE_RULER, "AXRuler"},

    {ATSPI_ROLE_APPLICATION, "AXApplication"},
    {ATSPI_ROLE_FRAME, "AXWindow"},
    {ATSPI_ROLE_WINDOW, "AXWindow"},
    {ATSPI_ROLE_DIALOG, "AXWindow"},
    {ATSPI_ROLE_FILE_CHOOSER, "AXWindow"},
    {ATSPI_ROLE_COLOR_CHOOSER, "AXWindow"},
    {ATSPI_ROLE_FONT_CHOOSER, "AXWindow"},
    {ATSPI_ROLE_INPUT_METHOD_WINDOW, "AXWindow"},
    {ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea"},
    {ATSPI_ROLE_DOCUMENT_FRAME, "AXWebArea"},
    {ATSPI_ROLE_DOCUMENT_TEXT, "AXWebArea"},
    {ATSPI_ROLE_DOCUMENT_EMAIL, "AXWebArea"},
    {ATSPI_ROLE_DOCUMENT_PRESENTATION, "AXWebArea"},
    {ATSPI_ROLE_HTML_CONTAINER, "AXWebArea"},
    {ATSPI_ROLE_TOOL_BAR, "AXToolbar"},
    {ATSPI_ROLE_SCROLL_PANE, "AXScrollArea"},
    {ATSPI_ROLE_VIEWPORT, "AXScrollArea"},
    {ATSPI_ROLE_SPLIT_PANE, "AXSplitGroup"},
    {ATSPI_ROLE_PANEL, "AXGroup"},
    {ATSPI_ROLE_FILLER, "AXGroup"},
    {ATSPI_ROLE_SECTION, "AXGroup"},
    {ATSPI_ROLE_FORM, "AXGroup"},
    {ATSPI_ROLE_GROUPING, "AXGroup"},
    {ATSPI_ROLE_BLOCK_QUOTE, "AXGroup"},
    {ATSPI_ROLE_ARTICLE, "AXGroup"},
    {ATSPI_ROLE_LANDMARK, "AXGroup"},
    {ATSPI_ROLE_HEADER, "AXGroup"},
    {ATSPI_ROLE_FOOTER, "AXGroup"},
    {ATSPI_ROLE_ROOT_PANE, "AXGroup"},
    {ATSPI_ROLE_LAYERED_PANE, "AXGroup"},
    {ATSPI_ROLE_GLASS_PANE, "AXGroup"},
    {ATSPI_ROLE_OPTION_PANE, "AXGroup"},
    {ATSPI_ROLE_INTERNAL_FRAME, "AXGroup"},
    {ATSPI_ROLE_EMBEDDED, "AXGroup"},
    {ATSPI_ROLE_PAGE, "AXGroup"},
    {ATSPI_ROLE_STATUS_BAR, "AXGroup"},
    {ATSPI_ROLE_INFO_BAR, "AXGroup"},
    {ATSPI_ROLE_NOTIFICATION, "AXGroup"},
    {ATSPI_ROLE_ALERT, "AXGroup"},
    {ATSPI_ROLE_LOG, "AXGroup"},
    {ATSPI_ROLE_MARQUEE, "AXGroup"},
    {ATSPI_ROLE_TIMER, "AXGroup"},
    {ATSPI_ROLE_DIRECTORY_PANE, "AXGroup"},
    {ATSPI_ROLE_CANVAS, "AXGroup"},
    {ATSPI_ROLE_DRAWING_AREA, "AXGroup"},
    {ATSPI_ROLE_CHART, "AXGroup"},
    {ATSPI_ROLE_CALENDAR, "AXGroup"},
    {ATSPI_ROLE_TITLE_BAR, "AXGroup"},
    {ATSPI_ROLE_COMMENT, "AXGroup"},
    {ATSPI_ROLE_AUDIO, "AXGroup"},
    {ATSPI_ROLE_VIDEO, "AXGroup"},
    {ATSPI_ROLE_DEFINITION, "AXGroup"},
    {ATSPI_ROLE_MATH, "AXGroup"},
    {ATSPI_ROLE_CONTENT_DELETION, "AXGroup"},
    {ATSPI_ROLE_CONTENT_INSERTION, "AXGroup"},
    {ATSPI_ROLE_MARK, "AXGroup"},
    {ATSPI_ROLE_SUGGESTION, "AXGroup"},
};

}  // namespace

std::string_view ax_role_for(AtspiRole role) {
  static const auto lookup = [] {
    std::array<std::string_view, ATSPI_ROLE_COUNT> names;
    names.fill("AXUnknown");
    for (const auto& [atspi_role, ax_role] : role_table)
      if (atspi_role >= 0 && atspi_role < ATSPI_ROLE_COUNT) names[atspi_role] = ax_role;
    return names;
  }();
  return role >= 0 && role < ATSPI_ROLE_COUNT ? lookup[role] : std::string_view("AXUnknown");
}

}  // namespace tarnwick::system::linux_impl
