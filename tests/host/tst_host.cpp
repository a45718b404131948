// Starts the real program as a person would, without a screen, and judges
// it by its exit status, its messages and the picture it leaves.

#include "hostcontract.h"
#include "qdbsettings.h"
#include "testdatabases.h"

#include <QtTest>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

class tst_Host : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_dir.reset(new QTemporaryDir); QVERIFY(m_dir->isValid()); }
    void showsThePicture_data();
    void showsThePicture();
    void refusesWithoutAPicture_data();
    void refusesWithoutAPicture();
    void carriesTheImagesTheLibraryNames();
    void keepsLayoutsAcrossRestarts();

private:
    int start(QStringList arguments);
    QString shotFault(const QSize &size, int from, int to);
    bool spoilDemo(const QString &file);

    std::unique_ptr<QTemporaryDir> m_dir;
    // What the last run wrote to its standard error.
    QString m_errors;
};

// Runs the program on the demo database and with a screenshot in the test's
// folder, unless the arguments say otherwise; its exit code, -1 when it did
// not end within a minute and was killed.
int tst_Host::start(QStringList arguments)
{
    for (const QString &option : QStringList{"--database sqlite:@DIR@/demo.db", "--screenshot @DIR@/shot.png"}) {
        if (!arguments.contains(option.section(' ', 0, 0)))
            arguments << option.split(' ');
    }
    arguments.replaceInStrings(QStringLiteral("@DIR@"), m_dir->path());
    QProcess process;
    // Nothing of the person running the tests is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("VARKOLIN_DATABASE_URL"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());
    process.start(QStringLiteral(VARKOLIN_HOST_FILE), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    m_errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// What is wrong with the screenshot, which it removes: not of the size (none:
// a dialog's), or too few colours in a band of rows (in percent of its
// height) that must hold text, where a blank area has a handful.
QString tst_Host::shotFault(const QSize &size, int from, int to)
{
    const QImage shot(m_dir->filePath(QStringLiteral("shot.png")));
    QFile::remove(m_dir->filePath(QStringLiteral("shot.png")));
    const bool sized = size.isValid()
            ? qAbs(shot.width() - size.width()) <= 100 && qAbs(shot.height() - size.height()) <= 100
            : shot.width() >= 400 && shot.width() < 1000 && shot.height() >= 300 && shot.height() < 700;
    QSet<QRgb> colours;
    for (int y = shot.height() * from / 100; y < shot.height() * to / 100; ++y) {
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    }
    return sized && colours.size() > 50 ? QString() : QStringLiteral("%1x%2, %3 colours").arg(shot.width()).arg(shot.height()).arg(colours.size());
}

// Makes the demo database by a first start, then damages one of its files.
bool tst_Host::spoilDemo(const QString &file)
{
    if (start({}) != 0 || !QFile::remove(m_dir->filePath(QStringLiteral("shot.png"))))
        return false;
    // The second page holds the first table of the file.
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QFile damaged(m_dir->filePath(file));
    return damaged.open(QIODevice::ReadWrite) && damaged.seek(4096) && damaged.write(noise) == noise.size();
}

void tst_Host::showsThePicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    // The band of the picture, in percent of its height, that must hold text.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Between the toolbar and the status bar: a list of units, not an empty frame.
    // The second start finds the demo database made by the first and must
    // neither make it again nor fill it twice.
    QTest::newRow("demo database, again") << QStringList() << QSize(1000, 700) << 10 << 85;
    // A path on the command line is where the person stands, not where the driver would look.
    QTest::newRow("relative database, another user") << QStringList{"--database", "sqlite:relative.db", "--user",
            "operator", "--password", "operator", "--screenshot", "shot.png"} << QSize(1000, 700) << 10 << 85;
    // An outside unit is one of those the list does not select by itself, so
    // an editor that stayed hidden or showed another unit would be seen under the list.
    QTest::newRow("editor") << QStringList{"--show-unit", "ООО «Металлист»"} << QSize(1000, 700) << 50 << 90;
    // The dialog, not the main window behind it: smaller, yet big enough for its tree and buttons.
    QTest::newRow("product dialog") << QStringList{"--show-unit", "ООО «Металлист»", "--show-products"} << QSize() << 10 << 90;
}

void tst_Host::showsThePicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
    QFETCH(int, from);
    QFETCH(int, to);
    QCOMPARE(start({}), 0);
    QCOMPARE(shotFault(QSize(1000, 700), 10, 85), QString());
    const int exitCode = start(arguments);
    QVERIFY2(exitCode == 0, qPrintable(m_errors));
    QCOMPARE(QFile::exists(m_dir->filePath(QStringLiteral("relative.db"))), arguments.contains("sqlite:relative.db"));
    QCOMPARE(shotFault(size, from, to), QString());
}

void tst_Host::refusesWithoutAPicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The file of the demo database that spoilDemo() damages first.
    QTest::addColumn<QString>("damaged");
    const auto row = [](const char *name, const QStringList &arguments, int exitCode, const QString &message,
                        const QString &damaged = QString()) {
        QTest::newRow(name) << arguments << exitCode << message << damaged;
    };
    // Nothing listens on port 1: the refusal must come before a login is
    // asked for, and the password must not reach the message.
    row("unreachable server", {"--database", "postgresql://u:secretpw@127.0.0.1:1/x"}, 1, "127.0.0.1");
    // Mistyped without "@": whether "secretpw" is a port or a password cannot be known.
    row("password without host", {"--database", "postgresql://u:secretpw/x"}, 1, "malformed");
    // Somebody's file: it is neither filled with the demo nor created unasked.
    row("existing file without tables", {"--database", "sqlite:@DIR@/empty.db"}, 1, "no Varkolin tables");
    // Translated; the other rows ask for the English texts.
    row("wrong password, in Russian", {"--lang", "ru", "--user", "admin", "--password", "nope"}, 1, "Неверное имя или пароль");
    row("unknown language", {"--lang", "de"}, 2, "--lang");
    row("unknown unit", {"--show-unit", "No such unit"}, 1, "No such unit");
    row("products without a unit", {"--show-products"}, 2, "--show-unit");
    row("missing module", {"--module", "/nonexistent/libModule.so"}, 1, "/nonexistent/libModule.so");
    // Every module links the common library, whose own module's entry points must not stand in for its.
    row("library without entry points", {"--module", VARKOLIN_FAKE_MODULE}, 1, "offers nothing to show");
    row("missing driver", {"--driver", "/nonexistent/libDriver.so"}, 1, "/nonexistent/libDriver.so");
    row("empty database URL", {"--database", ""}, 2, "--database");
    // Each was once shown as a list without units, or as a wrong password.
    row("damaged main file", {}, 1, "@DIR@/demo.db is damaged", "demo.db");
    row("damaged sys file", {}, 1, "@DIR@/demo.sys.db is damaged", "demo.sys.db");
}

void tst_Host::refusesWithoutAPicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, damaged);
    if (!damaged.isEmpty())
        QVERIFY2(spoilDemo(damaged), qPrintable(damaged));
    QVERIFY(QFile(m_dir->filePath(QStringLiteral("empty.db"))).open(QIODevice::WriteOnly));
    // The program's own texts are English in English; by default it speaks Russian.
    if (!arguments.contains(QStringLiteral("--lang")))
        arguments << QStringLiteral("--lang") << QStringLiteral("en");
    QCOMPARE(start(arguments), exitCode);
    QVERIFY2(m_errors.contains(message.replace(QStringLiteral("@DIR@"), m_dir->path())), qPrintable(m_errors));
    QVERIFY2(!m_errors.contains(QStringLiteral("secretpw")), qPrintable(m_errors));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("shot.png"))));
    QCOMPARE(QFileInfo(m_dir->filePath(QStringLiteral("empty.db"))).size(), qint64(0));
}

// The library only names these images; a wrong name would leave a blank button.
void tst_Host::carriesTheImagesTheLibraryNames()
{
    for (const QString &name : QStringLiteral(":/commonIcon/NEW :/commonIcon/EDIT :/commonIcon/DELETE :/commonIcon/CHECK "
            ":/Icons/TYPE :/Icons/V_PRODUCT :/Icons/PRODMAIN :/Icons/VERSION :/Icons/search.png :/Icons/left.png "
            ":/Icons/right.png :/Icons/filesave.png :/Icons/fileprint.png :/Icons/exportpdf.png :/Icons/Preview.png "
            ":/Icons/save_to_base.png").split(QLatin1Char(' ')))
        QVERIFY2(!QImage(name).isNull(), qPrintable(name));
}

// Between two runs the test changes what the first one stored, as a user
// would by resizing the window, swapping two columns and widening a third:
// the second run shows them so, and stores them back unchanged.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
void tst_Host::keepsLayoutsAcrossRestarts()
{
    TestConnection tc;
    OPEN_TEST_CONNECTION(tc, TestDatabases::backends().first(), true);
    const QStringList arguments{"--database", tc.url(), "--user", "operator", "--password", "operator"};
    QCOMPARE(start(arguments), 0);
    QVERIFY(tc.connection().login("operator", "operator"));
    setHostConnection(&tc.connection());
    QDbSettings settings;
    const auto stored = [&settings]() {
        return QJsonDocument::fromBinaryData(settings.value("Layout/tvContent").toByteArray(), QJsonDocument::Validate).array();
    };
    const QMap<QString, QPair<QString, int>> changes{{"c_name", {"index", 2}}, {"b_is_side", {"index", 1}},
                                                     {"id_division", {"width", 233}}};
    QJsonArray layout = stored();
    QCOMPARE(layout.size(), 5);
    for (int i = 0; i < layout.size(); ++i) {
        QJsonObject column = layout.at(i).toObject();
        const auto change = changes.constFind(column.value("name").toString());
        if (change != changes.constEnd())
            column[change->first] = change->second;
        layout[i] = column;
    }
    QMainWindow window;
    window.resize(640, 480);
    QVERIFY(settings.setValue("Layout/tvContent", QJsonDocument(layout).toBinaryData())
            && settings.setValue("Layout/MainWindow", window.saveGeometry()));

    QCOMPARE(start(arguments), 0);
    QStringList seen;
    for (const QJsonValue &value : stored()) {
        const QJsonObject column = value.toObject();
        const auto change = changes.constFind(column.value("name").toString());
        if (change != changes.constEnd())
            seen << QStringLiteral("%1 %2").arg(change->first).arg(column.value(change->first).toInt());
    }
    setHostConnection(nullptr);
    QCOMPARE(seen, QStringList({"index 2", "index 1", "width 233"}));
    QCOMPARE(QImage(m_dir->filePath("shot.png")).size(), QSize(640, 480));
}
QT_WARNING_POP

QTEST_MAIN(tst_Host)
#include "tst_host.moc"
