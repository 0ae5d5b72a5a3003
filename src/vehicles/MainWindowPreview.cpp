// The main window's sticker preview: the vehicle on screen drawn as its
// sticker prints, as it is typed and ticked.
#include "vehicles/MainWindow.h"

#include "core/Amount.h"
#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "printing/StickerView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vehicles {

void MainWindow::createPreview()
{
    // Builds the view and its File menu action; connectPreview uses both and the timer, so it must
    // run after this.
    stickerView = new printing::StickerView(this);
    stickerView->setObjectName(u"stickerView"_s);
    previewAction = new QAction(u"Sticker Previe&w"_s, fileMenu);
    // Beside the other commands, above Exit.
    fileMenu->insertAction(exitAction, previewAction);
    previewAction->setObjectName(u"previewAction"_s);
    previewAction->setCheckable(true);
    // Edits come in bursts (a pasted VIN, a loaded vehicle): one drawing each.
    m_previewTimer = new QTimer(this);
    // Single-shot with zero delay: each start restarts it, so many signals in one event-loop pass
    // give one updatePreview once control returns to the loop.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(0);
    connect(m_previewTimer, &QTimer::timeout, this, &MainWindow::updatePreview);
}

void MainWindow::connectPreview()
{
    for (QLineEdit* edit : {stockNumberEdit, vinEdit, msrpEdit, serviceAgreementEdit})
        connect(edit, &QLineEdit::textChanged, this, &MainWindow::schedulePreview);
    connect(modelBox, &QComboBox::currentTextChanged, this, &MainWindow::schedulePreview);
    connect(catalogueList, &QListWidget::itemChanged, this, &MainWindow::schedulePreview);
    connect(previewAction, &QAction::toggled, this, &MainWindow::setPreviewShown);
    // Any stored value other than "0" shows the preview; setPreviewShown is then called directly,
    // because setChecked raises no toggled when the state is unchanged.
    previewAction->setChecked(core::setting(u"ShowPreview"_s) != u"0"_s);
    setPreviewShown(previewAction->isChecked());
}

void MainWindow::setPreviewShown(bool shown)
{
    // When called from toggled, the state already matches, so no second toggled follows.
    previewAction->setChecked(shown);
    stickerView->setVisible(shown);
    const QString value = shown ? u"1"_s : u"0"_s;
    // Writes the setting only when it differs from the stored value.
    if (core::setting(u"ShowPreview"_s) != value)
        core::RegSaveValue(u"ShowPreview"_s, value);
    schedulePreview();
}

void MainWindow::schedulePreview()
{
    // A hidden view schedules nothing; showing it reschedules through setPreviewShown.
    if (stickerView && !stickerView->isHidden())
        m_previewTimer->start();
}

printing::StickerContent MainWindow::stickerContent()
{
    printing::StickerContent content;
    // Empty fields become null QVariants rather than empty strings; the MSRP is set only when
    // readTypedAmount yields a number.
    const auto textOrNull = [](const QString& text) {
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    content.stockNumber = textOrNull(stockNumberEdit->text().trimmed().toUpper());
    content.vin = textOrNull(vinEdit->text());
    content.model = textOrNull(modelBox->currentText().trimmed());
    content.serviceAgreement = textOrNull(serviceAgreementEdit->text());
    if (const std::optional<double> msrp = core::readTypedAmount(msrpEdit->text()))
        content.msrp = *msrp;
    // In the order the sticker prints them: by band, then by description.
    std::vector<const CatalogueItem*> ticked;
    for (int i = 0; i < catalogueList->count() && i < int(m_catalogue.size()); ++i) {
        if (catalogueList->item(i)->checkState() == Qt::Checked)
            ticked.push_back(&m_catalogue[size_t(i)]);
    }
    // Stable, so items with equal band and description keep catalogue order.
    std::stable_sort(ticked.begin(), ticked.end(), [](const auto* a, const auto* b) {
        return a->pos != b->pos ? a->pos < b->pos
                                : a->desc.compare(b->desc, Qt::CaseInsensitive) < 0;
    });
    for (const CatalogueItem* item : ticked) {
        // Each item's line is read from the database once and then reused from the cache until
        // FillItemList clears it.
        auto line = m_previewLines.constFind(item->key);
        if (line == m_previewLines.cend())
            line =
                m_previewLines.insert(item->key, printing::catalogueLine(m_context.db, item->key));
        content.lines.push_back(*line);
    }
    return content;
}

void MainWindow::updatePreview()
{
    if (stickerView->isHidden())
        return;
    try {
        // Only PlacardError is caught here; the view then shows the error text in place of a
        // sticker.
        stickerView->setPreview(printing::previewSticker(m_context, stickerContent()));
    } catch (const core::PlacardError& e) {
        // A database that stopped answering costs the preview, not the entry.
        core::LogError(u"Sticker preview"_s);
        stickerView->setPreview(
            {nullptr, {}, u"The sticker cannot be drawn: "_s + e.description()});
    }
}

} // namespace vehicles
