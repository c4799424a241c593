#include "support/IncludeGraph.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Joined(const std::vector<std::string>& names)
{
    std::ostringstream text;
    for (const std::string& name : names) text << name << ' ';
    return text.str();
}

const IncludeGraph& Graph()
{
    static const IncludeGraph graph {fs::path(TAVRIN_SOURCE_ROOT)};
    return graph;
}

// The files that include the header, however they spell it.
std::set<std::string> Includers(const std::string& header)
{
    std::set<std::string> files;
    for (const IncludeGraph::Include& include : Graph().Includes())
        if (include.target == header) files.insert(include.file);
    return files;
}

// "file included" for every include made by a file under one of the folders.
std::vector<std::string> IncludesFrom(const std::vector<std::string>& folders)
{
    std::vector<std::string> found;
    for (const IncludeGraph::Include& include : Graph().Includes()) {
        for (const std::string& folder : folders)
            if (include.file.rfind(folder, 0) == 0) found.push_back(include.file + ' ' + include.target);
    }
    return found;
}

struct LayerLinks {
    std::set<std::string> layers;
    std::set<std::string> qt;
};

// The layers and Qt modules each layer links, as the build wrote them:
// "name: lower layers | Qt modules".
std::map<std::string, LayerLinks> BuiltLayers()
{
    std::map<std::string, LayerLinks> layers;
    QFile file(QStringLiteral(TAVRIN_LAYER_LINKS));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << TAVRIN_LAYER_LINKS;
        return layers;
    }
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) continue;
        const QStringList parts = line.mid(colon + 1).split(u'|');
        LayerLinks& links = layers[line.left(colon).trimmed().toStdString()];
        for (const QString& name : parts.value(0).split(u' ', Qt::SkipEmptyParts)) links.layers.insert(name.toStdString());
        for (const QString& name : parts.value(1).split(u' ', Qt::SkipEmptyParts)) links.qt.insert(name.toStdString());
    }
    return layers;
}

// Runs the check the build runs once a layer is compiled, over what the
// compiler listed for the layer's objects in this build.
std::pair<int, QString> RunLayerCheck(const std::string& layer)
{
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(TAVRIN_CMAKE_COMMAND),
                {QStringLiteral("-DLAYER=" TAVRIN_LAYERS_FOLDER "/") + QString::fromStdString(layer)
                     + QStringLiteral("/includes.cmake"),
                 QStringLiteral("-P"), QStringLiteral(TAVRIN_LAYER_CHECK)});
    if (!check.waitForFinished(60000)) return {-1, QStringLiteral("the check did not end")};
    return {check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1, QString::fromUtf8(check.readAll())};
}

// Runs a program to its end; its exit code (-1 when it did not end) and what it wrote.
std::pair<int, QString> RunProgram(const QString& program, const QStringList& arguments, int milliseconds)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString::fromUtf8(process.readAll()) + QStringLiteral("\n(did not end)")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

TEST(IncludeLayers, FilesNamedByConcernBelongToTheirClass)
{
    // The rule that pairs the files must hold, or the counts below mean nothing.
    const IncludeGraph& graph = Graph();
    ASSERT_GT(graph.ClassCount(), 100u);
    const fs::path root(TAVRIN_SOURCE_ROOT);
    EXPECT_EQ(graph.ClassOf(root / "app/AppMenus.cpp"), "app/App");
    EXPECT_EQ(graph.ClassOf(root / "base/AppConstants.cpp"), "base/AppConstants");
    EXPECT_EQ(graph.ClassOf(root / "calculator/MainWindowMenus.cpp"), "calculator/MainWindow");
    EXPECT_EQ(graph.ClassOf(root / "library/LibraryWindowRecords.cpp"), "library/LibraryWindow");
    // A source without a header of its own named after no header belongs to
    // the namespace it defines.
    EXPECT_EQ(graph.ClassOf(root / "printing/WindowPrinting.cpp"), "printing/PrintCommands");
}

TEST(IncludeLayers, NoIncludeCycleHoldsMoreThanThreeClasses)
{
    const auto cycles = Graph().ClassCycles();
    ASSERT_FALSE(cycles.empty());
    EXPECT_LE(cycles.front().size(), 3u) << Joined(cycles.front());
}

TEST(IncludeLayers, NoFoldersIncludeEachOtherInACircle)
{
    const IncludeGraph& graph = Graph();
    ASSERT_GE(graph.FolderEdges().size(), 10u);
    const auto cycles = graph.FolderCycles();
    ASSERT_FALSE(cycles.empty());
    EXPECT_EQ(cycles.front().size(), 1u) << Joined(cycles.front());
}

TEST(IncludeLayers, EachFolderIncludesOnlyTheLayersItLinks)
{
    // The map the build made from what each layer links. The build refuses
    // what the compiler opened; this holds the text of the includes, which
    // the graph the other tests count is read from, to the same map.
    const auto below = BuiltLayers();
    ASSERT_EQ(below.size(), 11u);
    EXPECT_TRUE(below.at("base").layers.empty());
    EXPECT_TRUE(below.at("network").layers.empty());
    // The data layer loads Qt Network's module at run time: it reaches the
    // module's headers, not Qt Network's.
    EXPECT_EQ(below.at("data").layers, std::set<std::string>({"base", "network"}));
    EXPECT_EQ(below.at("base").qt, std::set<std::string>({"QtCore"}));
    EXPECT_EQ(below.at("network").qt, std::set<std::string>({"QtCore", "QtNetwork"}));
    EXPECT_EQ(below.at("data").qt, std::set<std::string>({"QtCore"}));
    const auto& edges = Graph().FolderEdges();
    for (const auto& [folder, targets] : edges) {
        if (folder == "main") {
            // The program links the application, and through it every layer.
            for (const std::string& target : targets) EXPECT_TRUE(target == "app" || below.count(target)) << target;
            continue;
        }
        ASSERT_TRUE(below.count(folder)) << "a folder the build does not know: " << folder;
        for (const std::string& target : targets)
            EXPECT_TRUE(target == folder || below.at(folder).layers.count(target)) << folder << " includes " << target;
    }
}

TEST(IncludeLayers, TheBuildRefusesEveryHeaderALayerDoesNotLinkHoweverItsIncludeIsSpelled)
{
    // Each spelling is a layer of its own, a probe, that stands where a layer
    // of the program stands and links what it links: it is made by the
    // build's own tavrin_layer(), beside stand-ins for the built layers, in
    // one project configured and built once. A probe's library is made only
    // when its check passes; a refused one fails the build. Its header is
    // read through the source that includes every header of its folder,
    // whatever the header's extension and however deep it lies. Beside the
    // probes, upper/ stands for a layer no probe links.
    enum Outcome {
        Passes,
        // The compiler opened the header and the check refused it.
        Refused,
        // The compiler found no such header from the layer.
        NotFound,
    };
    const struct {
        const char* layer;
        const char* text;
        Outcome outcome;
        // What the refusal says.
        const char* says;
        // The file that holds the text; a Probe.inc beside it holds inc.
        const char* file = "Probe.h";
        const char* inc = nullptr;
        // More of the probe's CMakeLists.txt, after its tavrin_layer() (its
        // target is ${PROBE}).
        const char* cmake = nullptr;
        // A file of upper/ that the probe's folder holds as a hard link.
        const char* link = nullptr;
    } cases[] = {
        {"base", "#include <QtGui/QColor>", Refused, "header of QtGui"},
        {"base", "#include <QtWidgets/QWidget>", Refused, "header of QtWidgets"},
        {"base", "#include <QtNetwork/QTcpSocket>", Refused, "header of QtNetwork"},
        {"base", "#include <QColor>", NotFound, "QColor: No such file"},
        {"base", "#include \"QtGui/QColor\"", Refused, "header of QtGui"},
        {"base", "#  include <QtPrintSupport/QPrinter>", Refused, "header of QtPrintSupport"},
        {"data", "#include <QtWidgets/QWidget>", Refused, "header of QtWidgets"},
        {"data", "#include <QWidget>", NotFound, "QWidget: No such file"},
        {"data", "#include <QtGui/qcolor.h>", Refused, "header of QtGui"},
        {"data", "#include <QtPrintSupport/QPrinter>", Refused, "header of QtPrintSupport"},
        {"widgets", "#include <QtPrintSupport/QPrinter>", Refused, "header of QtPrintSupport"},
        {"data", "#include \"../widgets/Menu.h\"", Refused, "src/widgets/Menu.h lies outside"},
        // LibraryWindow.h is reached, and what it includes from library/ is not found.
        {"calculator", "#include \"../library/LibraryWindow.h\"", NotFound, "library/LibraryDefinition.h: No such file"},
        {"calculator", "#include \"../library/LibraryDefinition.h\"", Refused, "src/library/LibraryDefinition.h lies outside"},
        // A path through ".." is judged by where it leads: the application
        // links the widgets, the data layer does not.
        {"app", "#include \"data/../widgets/Menu.h\"", Passes, ""},
        {"data", "#include \"base/../widgets/Menu.h\"", Refused, "src/widgets/Menu.h lies outside"},
        {"data", "#include <../widgets/widgets/Menu.h>", Refused, "src/widgets/Menu.h lies outside"},
        {"base", "#include <QtCore/../QtGui/QColor>", Refused, "header of QtGui"},
        {"base", "#define PROBE_HEADER <QtGui/QColor>\n#include PROBE_HEADER", Refused, "header of QtGui"},
        {"base", "#include_next <QtGui/QColor>", Refused, "header of QtGui"},
        {"base", "#include /* the colour */ <QtGui/QColor>", Refused, "header of QtGui"},
        {"base", "# /* the colour */ include <QtGui/QColor>", Refused, "header of QtGui"},
        {"base", "#include \\\n    <QtGui/QColor>", Refused, "header of QtGui"},
        {"base", "%:include <QtGui/QColor>", Refused, "header of QtGui"},
        {"base", "#include \"" TAVRIN_QT_INCLUDE_ROOT "/QtGui/QColor\"", Refused, "header of QtGui"},
        {"base", "#include \"Probe.inc\"", Refused, "header of QtGui", "Probe.cpp", "#include <QtGui/QColor>\n"},
        {"data", "#include \"Probe.inc\"", Refused, "header of QtWidgets", "Probe.h", "#include <QtWidgets/QWidget>\n"},
        // Left out by the preprocessor, so never opened.
        {"base", "#if 0\n#include <QtGui/QColor>\n#endif", Passes, ""},
        {"base", "#include <QString>", Passes, ""},
        {"base", "#include <QtCore/QString>", Passes, ""},
        {"network", "#include <QtNetwork/QTcpSocket>", Passes, ""},
        {"network", "#include <QTcpSocket>", Passes, ""},
        {"data", "#include \"network/NetworkCalls.h\"", Passes, ""},
        // The data layer loads Qt Network only through the module's calls.
        {"data", "#include <QtNetwork/QTcpSocket>", Refused, "header of QtNetwork"},
        {"data", "#include <QTcpSocket>", NotFound, "QTcpSocket: No such file"},
        {"network", "#include <QtGui/QColor>", Refused, "header of QtGui"},
        {"network", "#include \"base/NumberText.h\"", NotFound, "base/NumberText.h: No such file"},
        {"base", "#include \"../network/StreamConnection.h\"", Refused, "src/network/StreamConnection.h lies outside"},
        {"widgets", "#include <QtWidgets/QWidget>", Passes, ""},
        {"printing", "#include <QPrinter>", Passes, ""},
        {"data", "#include \"base/NumberText.h\"", Passes, ""},
        {"data", "#include <sqlite3.h>", Passes, ""},
        {"base", "#include <vector>", Passes, ""},
        {"dialogs", "#include <QtPrintSupport/QPrintDialog>", Passes, ""},
        // A header of its own that no source includes, whatever its extension
        // and however deep, is compiled and judged.
        {"base", "#include <QtGui/QColor>", Refused, "header of QtGui", "Probe.hpp"},
        {"data", "#include <QtWidgets/QWidget>", Refused, "header of QtWidgets", "sub/Probe.h"},
        {"data", "#include \"base/NumberText.h\"", Passes, "", "sub/deeper/Probe.hpp"},
        // So is a header of a layer it does not link, whatever its extension and however deep.
        {"data", "#include \"../upper/Upper.hpp\"", Refused, "src/upper/Upper.hpp lies outside"},
        {"data", "#include \"../upper/sub/Sub.h\"", Refused, "src/upper/sub/Sub.h lies outside"},
        // __has_include opens nothing: the header it names is judged all the same.
        {"data", "#if __has_include(\"../widgets/Menu.h\")\n#endif", Refused,
         "asks __has_include(\"../widgets/Menu.h\"), which names"},
        {"base", "#if __has_include(<QtGui/QColor>)\n#endif", Refused, "asks __has_include(<QtGui/QColor>), which names"},
        {"data", "#if __has_include(<widgets/Menu.h>)\n#endif", Refused, "asks __has_include(<widgets/Menu.h>), which names"},
        {"data", "#if defined __has_include\n#  if __has_include_next ( \"../upper/sub/Sub.h\" )\n#  endif\n#endif",
         Refused, "asks __has_include_next(\"../upper/sub/Sub.h\"), which names"},
        {"data", "#define PROBE_HEADER \"../upper/Upper.h\"\n#if __has_include(PROBE_HEADER)\n#endif", Refused,
         "asks __has_include(PROBE_HEADER), a name given through a macro"},
        {"base", "#if __has_include(<cxxabi.h>) && __has_include(<QtCore/QString>)\n#endif", Passes, ""},
        {"data", "#if __has_include(\"base/NumberText.h\") /* not ../widgets/Menu.h */\n#endif", Passes, ""},
        {"base", "#if __has_include(<QColor>)\n#endif", Passes, ""},
        {"data", "// __has_include(\"../widgets/Menu.h\") in a comment asks nothing", Passes, ""},
        // An include folder added to the layer does not make a header of a
        // layer it does not link its own: the file is judged by what it is.
        {"data", "#include \"Menu.h\"", Refused, "src/widgets/Menu.h is a file of widgets/", "Probe.h", nullptr,
         "target_include_directories(${PROBE} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../widgets)"},
        {"data", "#include \"upper/Upper.h\"", Refused, "src/upper/Upper.h is a file of upper/", "Probe.h", nullptr,
         "target_include_directories(${PROBE} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/..)"},
        // Nor does a copy made in its build folder, which moc's output shares.
        {"data", "#include \"Menu.h\"", Refused, "is a copy of widgets/Menu.h (the same bytes)", "Probe.h", nullptr,
         "configure_file(${CMAKE_CURRENT_SOURCE_DIR}/../widgets/Menu.h ${CMAKE_CURRENT_BINARY_DIR}/Menu.h COPYONLY)\n"
         "target_include_directories(${PROBE} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})"},
        {"base", "#include \"Upper.hpp\"", Refused, "is a copy of upper/Upper.hpp (the same bytes)", "Probe.h", nullptr,
         "file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/../upper/Upper.hpp DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/copied)\n"
         "target_include_directories(${PROBE} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/copied)"},
        // A copy of a header of a layer it links is as good as the header.
        {"data", "#include \"NumberText.h\"", Passes, "", "Probe.h", nullptr,
         "configure_file(${CMAKE_CURRENT_SOURCE_DIR}/../base/NumberText.h ${CMAKE_CURRENT_BINARY_DIR}/NumberText.h COPYONLY)\n"
         "target_include_directories(${PROBE} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})"},
        // Nor does a hard link in its own folder: the same file under another name.
        {"data", "#include \"Upper.h\"", Refused, "is upper/Upper.h under another name", "Probe.h", nullptr, nullptr,
         "Upper.h"},
    };

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir project(folder.path());
    ASSERT_TRUE(project.mkpath(QStringLiteral("src")));
    // The program's layers beside the probes, so "../widgets/Menu.h" leads where it would.
    for (const char* layer : {"base", "network", "data", "widgets", "dialogs", "calculator", "library", "printing", "server",
                              "devtools", "app"})
        ASSERT_TRUE(QFile::link(QStringLiteral(TAVRIN_SOURCE_ROOT "/") + QLatin1String(layer),
                                project.filePath(QStringLiteral("src/") + QLatin1String(layer))));
    // A layer above every probe, with a header of each kind; never built.
    const QString upper = project.filePath(QStringLiteral("src/upper"));
    ASSERT_TRUE(QDir().mkpath(upper + QStringLiteral("/sub")));
    ASSERT_TRUE(WriteFile(upper + QStringLiteral("/Upper.h"), "#pragma once\n\nstruct UpperHeader {};\n"));
    ASSERT_TRUE(WriteFile(upper + QStringLiteral("/Upper.hpp"), "#pragma once\n\nstruct UpperOtherHeader {};\n"));
    ASSERT_TRUE(WriteFile(upper + QStringLiteral("/sub/Sub.h"), "#pragma once\n\nstruct UpperDeeperHeader {};\n"));
    QByteArray top = "cmake_minimum_required(VERSION 3.25)\n"
                     "project(LayerProbes LANGUAGES CXX)\n"
                     "set(CMAKE_CXX_STANDARD 20)\n"
                     "find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network PrintSupport)\n"
                     "find_package(SQLite3 REQUIRED)\n"
                     // Each file is preprocessed only, its list of headers written
                     // (-M) and its object left empty: every header it opens is opened
                     // by then, in a tenth of a compile's time.
                     "set(CMAKE_CXX_COMPILE_OBJECT \"<CMAKE_CXX_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -M -o "
                     "<OBJECT> <SOURCE>\")\n"
                     "set_property(GLOBAL PROPERTY RULE_MESSAGES OFF)\n"
                     "include(" TAVRIN_PROJECT_ROOT "/cmake/TavrinLayer.cmake)\n"
                     "include(" TAVRIN_LAYERS_FOLDER "/StandIns.cmake)\n";
    std::vector<QString> probes;
    for (const auto& test : cases) {
        const QString name = QStringLiteral("probe%1").arg(probes.size() + 1, 2, 10, QLatin1Char('0'));
        probes.push_back(name);
        const QString probe = project.filePath(QStringLiteral("src/") + name);
        ASSERT_TRUE(QDir().mkpath(probe));
        top += "add_subdirectory(src/" + name.toUtf8() + ")\n";
        ASSERT_TRUE(WriteFile(probe + QStringLiteral("/CMakeLists.txt"),
                              "set(PROBE tavrin_" + name.toUtf8() + ")\ntavrin_layer(" + name.toUtf8()
                                  + " LINKS ${TAVRIN_LINKS_" + test.layer + "} LOADS ${TAVRIN_LOADS_" + test.layer
                                  + "})\n"
                                  + (test.cmake ? QByteArray(test.cmake) + "\n" : QByteArray())));
        const QString file = probe + QLatin1Char('/') + QLatin1String(test.file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        const QByteArray start = QByteArray(test.file).endsWith(".cpp") ? "" : "#pragma once\n\n";
        ASSERT_TRUE(WriteFile(file, start + test.text + "\n"));
        if (test.inc) {
            ASSERT_TRUE(WriteFile(probe + QStringLiteral("/Probe.inc"), test.inc));
        }
        if (test.link) {
            std::error_code failed;
            fs::create_hard_link((upper + QLatin1Char('/') + QLatin1String(test.link)).toStdString(),
                                 (probe + QLatin1Char('/') + QLatin1String(test.link)).toStdString(), failed);
            ASSERT_FALSE(failed) << failed.message();
        }
    }
    ASSERT_TRUE(WriteFile(project.filePath(QStringLiteral("CMakeLists.txt")), top));

    const QString build = project.filePath(QStringLiteral("build"));
    const auto [configured, configuration] = RunProgram(
        QStringLiteral(TAVRIN_CMAKE_COMMAND),
        {QStringLiteral("-S"), project.path(), QStringLiteral("-B"), build, QStringLiteral("-G"),
         QStringLiteral(TAVRIN_CMAKE_GENERATOR), QStringLiteral("-DCMAKE_CXX_COMPILER=" TAVRIN_CXX_COMPILER),
         QStringLiteral("-DQt6_DIR=" TAVRIN_QT_DIR)},
        120000);
    ASSERT_EQ(configured, 0) << configuration.toStdString();
    // Every probe, each in turn's output kept together, going on past a refusal.
    const auto [built, output] = RunProgram(QStringLiteral(TAVRIN_CMAKE_COMMAND),
                                     {QStringLiteral("--build"), build, QStringLiteral("--parallel"),
                                      QString::number(std::max(2, QThread::idealThreadCount())), QStringLiteral("--"),
                                      QStringLiteral("-k"), QStringLiteral("--output-sync=target")},
                                     420000);
    ASSERT_NE(built, -1) << output.toStdString();
    EXPECT_NE(built, 0) << "a wrong include fails the build";
    const QStringList lines = output.split(u'\n');
    for (size_t at = 0; at < probes.size(); ++at) {
        const auto& test = cases[at];
        const QString& name = probes[at];
        const bool made = QFile::exists(QStringLiteral("%1/src/%2/libtavrin_%2.a").arg(build, name));
        const std::string what = std::string(test.layer) + " (" + name.toStdString() + "): " + test.text;
        EXPECT_EQ(made, test.outcome == Passes) << what << "\n" << output.toStdString();
        // The check names the probe's file and what is wrong; the compiler, the include it could not follow.
        const QString named = test.outcome == Refused ? name + QLatin1Char('/') : QString();
        bool told = false;
        for (const QString& line : lines)
            told = told || (line.contains(QLatin1String(test.says)) && line.contains(named));
        if (test.outcome == Refused) {
            EXPECT_TRUE(told) << what << ": no line says \"" << test.says << "\"\n" << output.toStdString();
        }
        if (test.outcome == NotFound) {
            EXPECT_TRUE(told && output.contains(name + QStringLiteral("/Probe.h:")))
                << what << ": no line says \"" << test.says << "\"\n" << output.toStdString();
        }
        if (test.outcome == Passes) {
            for (const QString& line : lines)
                EXPECT_FALSE(line.contains(name + QStringLiteral("/* (every header):"))
                             || line.contains(name + QStringLiteral("/Probe")))
                    << what << "\n" << line.toStdString();
        }
    }
}

// The build runs the check once each layer is compiled; run here too over
// this build's objects, it still holds the layers to it should the build
// ever stop running it.
TEST(IncludeLayers, EveryLayerAsItStandsPassesTheCheck)
{
    const auto layers = BuiltLayers();
    ASSERT_EQ(layers.size(), 11u);
    for (const auto& [layer, links] : layers) {
        const auto [code, output] = RunLayerCheck(layer);
        EXPECT_EQ(code, 0) << layer << "\n" << output.toStdString();
    }
}

TEST(IncludeLayers, EveryFolderACommentNamesHoldsWhatItNames)
{
    // A comment that places a class in a folder ("data/ServerExchangeGate")
    // sends its reader to a file that must be there.
    const QRegularExpression placed(QStringLiteral(
        "\\b(base|network|data|widgets|dialogs|calculator|library|printing|server|devtools|app|main)/([A-Z][A-Za-z0-9]+)\\b"));
    const fs::path root(TAVRIN_SOURCE_ROOT);
    int named = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        QFile file(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype at = 0; at < lines.size(); ++at) {
            const qsizetype comment = lines[at].indexOf(QStringLiteral("//"));
            if (comment < 0) continue;
            for (auto match = placed.globalMatch(lines[at].mid(comment)); match.hasNext();) {
                const QString path = match.next().captured(0);
                ++named;
                const bool there = fs::exists(root / (path + QStringLiteral(".h")).toStdString())
                    || fs::exists(root / (path + QStringLiteral(".cpp")).toStdString());
                EXPECT_TRUE(there) << entry.path().string() << ':' << at + 1 << ": " << path.toStdString();
            }
        }
    }
    EXPECT_GE(named, 3);
}

TEST(IncludeLayers, OnlyTheApplicationsOwnFilesAndMainIncludeIt)
{
    // Everything else reaches the application through the interfaces it is handed.
    for (const std::string& file : Includers("app/App.h")) {
        const bool own = file.rfind("app/App", 0) == 0 && Graph().ClassOf(fs::path(TAVRIN_SOURCE_ROOT) / file) == "app/App";
        EXPECT_TRUE(own || file == "main/main.cpp") << file;
    }
    EXPECT_TRUE(Includers("app/App.h").count("main/main.cpp"));
}

TEST(IncludeLayers, TheBaseAndDataLayersIncludeNoWidgetNoWindowNorTheApplication)
{
    // They see the windows through data/CombinationWindow and the
    // application through the interfaces they are handed.
    const QStringList upper = {QStringLiteral("calculator/"), QStringLiteral("library/"), QStringLiteral("dialogs/"),
                               QStringLiteral("printing/"), QStringLiteral("devtools/"), QStringLiteral("server/"),
                               QStringLiteral("widgets/"), QStringLiteral("app/")};
    const std::vector<std::string> reached = IncludesFrom({"base/", "data/"});
    ASSERT_FALSE(reached.empty());
    for (const std::string& include : reached) {
        for (const QString& layer : upper)
            EXPECT_FALSE(QString::fromStdString(include).section(u' ', 1).startsWith(layer)) << include;
    }
}

TEST(IncludeLayers, TheCalculatorLibrariesAndPrintingIncludeOnlyDownwards)
{
    // Printing reads the main window; the rest reach each other through the
    // commands and signals the application wires.
    const struct {
        std::string folder;
        QStringList forbidden;
    } layers[] = {
        {"calculator/", {QStringLiteral("library/"), QStringLiteral("printing/")}},
        {"library/", {QStringLiteral("calculator/"), QStringLiteral("printing/")}},
        {"printing/", {QStringLiteral("library/")}},
    };
    for (const auto& layer : layers) {
        const std::vector<std::string> reached = IncludesFrom({layer.folder});
        ASSERT_FALSE(reached.empty()) << layer.folder;
        for (const std::string& include : reached) {
            for (const QString& other : layer.forbidden)
                EXPECT_FALSE(QString::fromStdString(include).section(u' ', 1).startsWith(other)) << include;
        }
    }
}

TEST(IncludeLayers, NoCycleThroughTheCalculatorLibrariesOrPrintingHoldsMoreThanThreeClasses)
{
    for (const auto& cycle : Graph().ClassCycles()) {
        bool through = false;
        for (const std::string& name : cycle)
            through = through || name.rfind("calculator/", 0) == 0 || name.rfind("library/", 0) == 0
                || name.rfind("printing/", 0) == 0;
        if (through) {
            EXPECT_LE(cycle.size(), 3u) << Joined(cycle);
        }
    }
}

TEST(IncludeLayers, TheWindowsAreHandedTheRolesTheyUseNotTheWholeEnvironment)
{
    // A window that shows line ends is handed the line end, not where the
    // files are, the database, the settings and the clock besides.
    for (const char* folder : {"widgets/", "dialogs/", "calculator/", "library/", "server/", "devtools/", "printing/"}) {
        for (const std::string& include : IncludesFrom({folder}))
            EXPECT_EQ(include.find("data/AppEnvironment.h"), std::string::npos) << include;
    }
    EXPECT_FALSE(Includers("data/LineEnding.h").empty());
    EXPECT_TRUE(Includers("data/LineEnding.h").count("calculator/MainWindowPumpBlock.cpp"));
}

TEST(IncludeLayers, TheCalculatorLibrariesAndPrintingLookNothingUp)
{
    // Their windows and commands are made with the roles they use.
    const fs::path root(TAVRIN_SOURCE_ROOT);
    int read = 0;
    for (const char* folder : {"calculator", "library", "printing"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            QFile file(QString::fromStdString(entry.path().string()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            const QString text = QString::fromUtf8(file.readAll());
            ++read;
            for (const char* lookup : {"WindowServices::Current(", "App::Instance(", "Menu::Instance(", "app/App.h",
                                       "app/WindowServices.h"})
                EXPECT_FALSE(text.contains(QLatin1String(lookup))) << folder << '/' << name << ": " << lookup;
        }
    }
    EXPECT_GT(read, 20);
}
