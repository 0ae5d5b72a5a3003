#pragma once

#include "cli/Command.h"
#include "printing/BatchView.h"
#include "printing/PrintPlacard.h"
#include "printing/VehicleList.h"
#include "ui/Prompts.h"

#include <optional>
#include <vector>

namespace core {
struct AppContext;
}

namespace cli {

// Nobody answers at a terminal run: messages go to standard error and every
// question takes its Yes (the stock prompt is the only one a run asks).
class CliPrompter final : public ui::Prompter {
public:
    explicit CliPrompter(QTextStream& err);
    ~CliPrompter() override;
    ui::Answer message(const QString& text, const QString& title, ui::Buttons buttons,
                       ui::Answer defaultAnswer) override;
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QWidget&) override { return 0; }

private:
    QTextStream& m_err;
};

// The print batch list without a window: one entry per row of the shared
// vehicle set, preselected by the car/truck choice.
class CliBatchView final : public printing::BatchView {
public:
    CliBatchView(core::AppContext& context, printing::CarTruckChoice choice,
                 printing::SearchMode mode);

    int entryCount() const override { return int(m_selected.size()); }
    bool isSelected(int entry) const override { return m_selected.at(size_t(entry)); }
    bool truckChosen() const override { return m_choice == printing::CarTruckChoice::Truck; }
    bool notPrintedChosen() const override { return m_mode == printing::SearchMode::NotPrinted; }
    void setStatusText(const QString& text) override { m_status = text; }
    void clearSearchText() override {}
    void refillList() override;

    // Lists only these vehicles, a reprint of out-of-date stickers.
    void listOnly(QHash<qlonglong, qlonglong> listed) { m_listed = std::move(listed); }
    const QHash<qlonglong, qlonglong>* listedPrints() const override
    {
        return m_listed ? &*m_listed : nullptr;
    }

    int selectedCount() const;
    QString statusText() const { return m_status; }

private:
    core::AppContext& m_context;
    printing::CarTruckChoice m_choice;
    printing::SearchMode m_mode;
    std::vector<bool> m_selected;
    std::optional<QHash<qlonglong, qlonglong>> m_listed;
    QString m_status;
};

struct PrintRequest {
    printing::SearchMode mode = printing::SearchMode::NotPrinted;
    QString searchText;
    printing::CarTruckChoice choice = printing::CarTruckChoice::Both;
    printing::StartColumn column = printing::StartColumn::Left;
    QString printer;    // empty: the "Printer" setting
    bool stale = false; // the out-of-date stickers instead of a search
};

// Starts the program context for a command, as the window would; on failure
// says why on io and returns false.
bool startContext(core::AppContext& context, Streams& io);

// Starts the program context, finds the vehicles and prints their stickers,
// reporting on io as the window's status line would. Returns the exit status.
int printStickers(const PrintRequest& request, Streams& io);

} // namespace cli
