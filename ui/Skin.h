#pragma once

// The application-wide skin ("Ledger Paper") and the embedded images.
//
// The skin is one look for every window, dialog, message box and control of
// the program: the Fusion style, a palette and a style sheet, all taken from
// a compressed package in the resources (":/skin/skin.pkg", the format
// qCompress writes: a 4-byte big-endian length, then zlib data).
//
// Opting out, through the integer dynamic property "Tag":
//  - a control whose Tag % 100 == 99 keeps the native look, and so does
//    everything inside it (its scroll bars, editors, drop-down lists); the
//    remainder keeps the Tag's sign, so 99, 199 and 1099 count while -99,
//    -1 and 98 do not;
//  - a top-level window whose Tag is exactly 99 is not skinned at all; for
//    windows the remainder rule does not apply (Tag 199 is skinned);
//  - the drop-down calendar of a date edit always keeps the native look.
// The rules follow changes: setting or changing a Tag, or reparenting a
// widget, takes effect at once while the skin is on.
//
// Embedded images (see ui/Images.h):
//   :/images/app-icon.png           128 x 128, 32-bit RGBA
//   :/images/tool-add.png           65 x 55 toolbar tiles
//   :/images/tool-query.png
//   :/images/tool-about.png
//   :/images/tool-report.png
//   :/images/nav-first.png          16 x 16 navigator glyphs, each with a
//   :/images/nav-prior.png          greyed form "<name>-disabled.png"
//   :/images/nav-next.png
//   :/images/nav-last.png
//   :/images/nav-delete.png
//   :/images/close.png              16 x 16 close-button glyph

class QApplication;
class QByteArray;
class QIcon;
class QString;
class QWidget;

namespace ui {

// Registers the resources of the ledger_ui library (images, skin package).
// Call once before anything loads a ":/..." path; repeated calls are harmless.
void initResources();

// Reads ":/skin/skin.pkg" and installs it with applySkinPackage().
bool installSkin(QApplication& app);

// Unpacks `package` and, when it holds a skin, switches skinning on for the
// whole application and returns true. A package that cannot be unpacked
// (empty, truncated, not compressed, empty text) switches skinning off and
// returns false; nothing is shown and nothing is written to the log.
bool applySkinPackage(QApplication& app, const QByteArray& package);

// Switches skinning off and restores the style and palette the application
// had before the skin was installed. Does nothing when the skin is off.
void removeSkin(QApplication& app);

// True while a skin is installed.
bool skinActive();

// Whether `widget` keeps the native look under the Tag rules above
// (independent of whether a skin is installed).
bool keepsNativeLook(const QWidget* widget);

}  // namespace ui
