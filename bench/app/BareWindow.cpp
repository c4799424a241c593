// The yardstick of tavrin_first_paint: plain Qt showing one main window of
// the calculator's size (its content area and a menu bar of the same five
// menus), ending the process once it has first painted. With
// --tree DATABASE, a plain tree of that database's drugs is shown after that
// paint (the same five columns and texts as the drug library's list, of the
// list's size) and the process ends once the tree has first painted: the
// yardstick of tavrin_first_paint --drug-library.
#include "base/NumberText.h"
#include "support/PaintThenEnd.h"
#include "support/PlainDrugTree.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace {

// The drugs as the library lists them, read with SQLite's own calls.
bool FillTree(QTreeWidget& tree, const char* database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    const char* select = "SELECT DrugID, Name, StartingDose, MaximumDose, MaximumConcentration FROM Drugs";
    if (sqlite3_prepare_v2(db, select, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    QList<QTreeWidgetItem*> items;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        auto* item = new QTreeWidgetItem();
        for (int column = 0; column < 2; ++column)
            item->setText(column, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))));
        for (int column = 2; column < 5; ++column) {
            item->setText(column, NumberText::Format(sqlite3_column_double(statement, column), NumberText::FourDecimals));
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        items.append(item);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    tree.addTopLevelItems(items);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* database = argc > 2 && std::strcmp(argv[1], "--tree") == 0 ? argv[2] : nullptr;
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* menu : {"&File", "&Edit", "&Drug", "&Pump", "&Help"}) window.menuBar()->addMenu(QString::fromLatin1(menu));
    auto* content = new QWidget();
    content->setFixedSize(788, 801);
    window.setCentralWidget(content);

    std::unique_ptr<QTreeWidget> tree;
    std::unique_ptr<PaintThenEnd> treePaint;
    const PaintThenEnd windowPaint([&window](const QWidget& painted) { return &painted == &window; }, [&] {
        if (!database) PaintThenEnd::EndProcess(0);
        tree = PlainDrugTree();
        treePaint = std::make_unique<PaintThenEnd>([&tree](const QWidget& painted) { return &painted == tree.get(); },
                                                   [] { PaintThenEnd::EndProcess(0); });
        if (!QFile::exists(QString::fromLocal8Bit(database)) || !FillTree(*tree, database)) {
            std::fprintf(stderr, "The drugs of %s could not be read.\n", database);
            PaintThenEnd::EndProcess(1);
        }
        tree->show();
    });
    PaintThenEnd::EndAfter(30000);
    window.show();
    app.exec();
    return 1;
}
