// Starts the real program as a person would, without a screen, and judges
// it by its exit status, its messages and the picture it leaves.

#include <QtTest>

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

struct Run
{
    int exitCode = -1;
    bool finished = false;
    qint64 milliseconds = 0;
    QString out;
    QString err;
};

} // namespace

class tst_Host : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void screenshotOfTheDemoDatabase();
    void relativeDatabaseAndAnotherUser();
    void refusesWithoutAPicture_data();
    void refusesWithoutAPicture();
    void carriesTheImagesTheLibraryNames_data();
    void carriesTheImagesTheLibraryNames();

private:
    Run start(const QStringList &arguments);
    QString demoUrl() const;
    QString shotPath() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Host::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString tst_Host::demoUrl() const
{
    return QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("demo.db"));
}

QString tst_Host::shotPath() const
{
    return m_dir->filePath(QStringLiteral("shot.png"));
}

Run tst_Host::start(const QStringList &arguments)
{
    QProcess process;
    // Nothing of the person running the tests is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("VARKOLIN_DATABASE_URL"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(VARKOLIN_HOST_FILE), arguments);
    Run run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.milliseconds = clock.elapsed();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The second start finds the demo database made by the first and must
// neither make it again nor fill it twice.
void tst_Host::screenshotOfTheDemoDatabase()
{
    for (int round = 1; round <= 2; ++round) {
        QFile::remove(shotPath());
        const Run run = start({QStringLiteral("--database"), demoUrl(),
                               QStringLiteral("--screenshot"), shotPath()});
        QVERIFY2(run.finished, "the program did not finish within a minute");
        QVERIFY2(run.exitCode == 0, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(run.err)));
        QVERIFY(run.out.contains(shotPath()));

        QImage shot(shotPath());
        QVERIFY2(!shot.isNull(), "the screenshot is not a readable image");
        QVERIFY(qAbs(shot.width() - 1000) <= 100);
        QVERIFY(qAbs(shot.height() - 700) <= 100);
        // Between the toolbar and the status bar there is a list of units
        // with text in it, not an empty frame.
        QSet<QRgb> colours;
        for (int y = shot.height() / 10; y < shot.height() * 85 / 100; ++y) {
            for (int x = 0; x < shot.width(); ++x)
                colours.insert(shot.pixel(x, y));
        }
        QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
    }
}

// A path on the command line is where the person stands, not where the
// driver would look.
void tst_Host::relativeDatabaseAndAnotherUser()
{
    const Run run = start({QStringLiteral("--database"), QStringLiteral("sqlite:relative.db"),
                           QStringLiteral("--user"), QStringLiteral("operator"),
                           QStringLiteral("--password"), QStringLiteral("operator"),
                           QStringLiteral("--screenshot"), QStringLiteral("shot.png")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("relative.db"))));
    QVERIFY(!QImage(shotPath()).isNull());
}

void tst_Host::refusesWithoutAPicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("wrong password")
            << QStringList{QStringLiteral("--user"), QStringLiteral("admin"),
                           QStringLiteral("--password"), QStringLiteral("nope")}
            << 1 << QStringLiteral("Wrong login or password");
    QTest::newRow("unknown user")
            << QStringList{QStringLiteral("--user"), QStringLiteral("nobody")}
            << 1 << QStringLiteral("Wrong login or password");
    // Nothing listens on port 1: the refusal must come at once, and the
    // password must not reach the message.
    QTest::newRow("unreachable server")
            << QStringList{QStringLiteral("--database"), QStringLiteral("postgresql://u:secretpw@127.0.0.1:1/x"),
                           QStringLiteral("--user"), QStringLiteral("u"),
                           QStringLiteral("--password"), QStringLiteral("p")}
            << 1 << QStringLiteral("127.0.0.1");
    QTest::newRow("server without credentials")
            << QStringList{QStringLiteral("--database"), QStringLiteral("postgresql://u:secretpw@127.0.0.1:1/x")}
            << 1 << QStringLiteral("127.0.0.1");
    // Somebody's file: it is neither filled with the demo nor created unasked.
    QTest::newRow("existing file without tables")
            << QStringList{QStringLiteral("--database"), QStringLiteral("sqlite:@DIR@/empty.db")}
            << 1 << QStringLiteral("no Varkolin tables");
    QTest::newRow("unknown language")
            << QStringList{QStringLiteral("--lang"), QStringLiteral("de")}
            << 2 << QStringLiteral("--lang");
    QTest::newRow("missing module")
            << QStringList{QStringLiteral("--module"), QStringLiteral("/nonexistent/libModule.so")}
            << 1 << QStringLiteral("/nonexistent/libModule.so");
    QTest::newRow("missing driver")
            << QStringList{QStringLiteral("--driver"), QStringLiteral("/nonexistent/libDriver.so")}
            << 1 << QStringLiteral("/nonexistent/libDriver.so");
}

void tst_Host::refusesWithoutAPicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    if (!arguments.contains(QStringLiteral("--database")))
        arguments << QStringLiteral("--database") << demoUrl();
    arguments.replaceInStrings(QStringLiteral("@DIR@"), m_dir->path());
    QFile empty(m_dir->filePath(QStringLiteral("empty.db")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    arguments << QStringLiteral("--screenshot") << shotPath();
    const Run run = start(arguments);
    QVERIFY2(run.finished, "the program waited for something");
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("secretpw")), qPrintable(run.err));
    QVERIFY(run.milliseconds < 20000);
    QVERIFY(!QFile::exists(shotPath()));
    QCOMPARE(QFileInfo(empty.fileName()).size(), qint64(0));
}

void tst_Host::carriesTheImagesTheLibraryNames_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"NEW", "EDIT", "DELETE", "CHECK"})
        QTest::newRow(name) << QStringLiteral(":/commonIcon/") + QLatin1String(name);
    for (const char *name : {"TYPE", "V_PRODUCT", "PRODMAIN", "VERSION", "search.png", "left.png",
                             "right.png", "filesave.png", "fileprint.png", "exportpdf.png",
                             "Preview.png", "save_to_base.png"})
        QTest::newRow(name) << QStringLiteral(":/Icons/") + QLatin1String(name);
}

// The library only names these images; a wrong name would leave a blank button.
void tst_Host::carriesTheImagesTheLibraryNames()
{
    QFETCH(QString, name);
    const QImage image(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QVERIFY(image.width() >= 16 && image.width() <= 32);
    QCOMPARE(image.width(), image.height());
}

QTEST_GUILESS_MAIN(tst_Host)
#include "tst_host.moc"
