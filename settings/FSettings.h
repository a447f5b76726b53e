// SPDX-License-Identifier: MIT
// The settings dialog: font, line numbers, special characters, tab width, visual style, thirteen
// colours, auto-indent, the import option and the memo folder, on three pages chosen from a list.
// It neither reads nor writes the settings store: the main window sets its controls before
// showing it and reads them back after OK.
#pragma once

#include "settings/MAppearance.h"

#include <QDialog>
#include <QFont>
#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// A colour swatch: a lowered panel filled with its colour. It draws itself, whatever the visual
// style or its parent's background, so that the colour shows unchanged under every style.
class TColorPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TColorPanel(QWidget* parent);

    TColorRef Color() const { return FColor; }
    void SetColor(TColorRef value);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColorRef FColor = 0x00FFFFFF;
};

class TfrmSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSettings(QWidget* parent = nullptr);

    // The selected entry of cmbStyle, the empty text when none is selected.
    QString StyleName() const;
    // Selects the first entry equal to Value (letter case counts); no equal entry: the selection
    // stays as it was.
    void SetStyleName(const QString& value);

    // The font being edited in the font dialog (its colour is not used).
    QFont ChosenFont() const { return FChosenFont; }
    void SetChosenFont(const QFont& font) { FChosenFont = font; }

    // The thirteen swatches.
    TColorSet Colors() const;
    void SetColors(const TColorSet& colors);

    // Sets every control from Values: the font dialog's font from the font name, size and style,
    // the check boxes, the tab width as decimal text, the memo folder, the style (as StyleName)
    // and the swatches.
    void SetValues(const TAppearance& values);
    // What the controls hold, over Current: a tab-width text that is no integer keeps Current's
    // tab width, and the width is clamped as the editor clamps it.
    TAppearance Values(const TAppearance& current) const;

    void btnFontClick();
    void actColorExecute(TColorPanel* sender);
    void btnSetColorClick();
    void btnMemoFolderClick();

    // The controls the main window sets and reads, and the ones tests drive.
    QListWidget* lsbTitle = nullptr;
    QTabWidget* pclSettings = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnFont = nullptr;
    QCheckBox* ckbShowLineNumber = nullptr;
    QCheckBox* ckbShowSpecialCharacter = nullptr;
    QLineEdit* edtTabWidth = nullptr;
    QComboBox* cmbStyle = nullptr;
    QPushButton* btnSetColor = nullptr;
    TColorPanel* pnlTextColor = nullptr;
    TColorPanel* pnlBackgroundColor = nullptr;
    TColorPanel* pnlUrlColor = nullptr;
    TColorPanel* pnlLineNumberColor = nullptr;
    TColorPanel* pnlLineNumberBackgroundColor = nullptr;
    TColorPanel* pnlSelectionColor = nullptr;
    TColorPanel* pnlSpecialCharacterColor = nullptr;
    TColorPanel* pnlHeadingColor = nullptr;
    TColorPanel* pnlBlockQuoteColor = nullptr;
    TColorPanel* pnlCodeColor = nullptr;
    TColorPanel* pnlListColor = nullptr;
    TColorPanel* pnlEmphasisColor = nullptr;
    TColorPanel* pnlDeleteColor = nullptr;
    QCheckBox* ckbAutoIndent = nullptr;
    QCheckBox* ckbExtractExtention = nullptr;
    QLineEdit* edtMemoFolder = nullptr;
    QPushButton* btnMemoFolder = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormShow();
    void lsbTitleClick();

    QFont FChosenFont;
};
