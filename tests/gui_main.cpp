// The window's tests, one class per behaviour, run in one program as Qt Test runs one class:
// a QApplication at 96 dpi, each class in turn. Test functions named on the command line run
// in the classes that have them.

#include <QApplication>
#include <QtTest>
#include <vector>

int RunControlsTests(int argc, char** argv);
int RunFilesTests(int argc, char** argv);
int RunQuestionsTests(int argc, char** argv);
int RunLongWorkTests(int argc, char** argv);

namespace {

/// Whether the class has every test function named among the arguments (none named: all).
bool HasNamed(const QMetaObject& meta, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith('-'))
            return true;  // options pass to every class as they stand
        const qsizetype colon = argument.indexOf(':');
        const QByteArray name = (colon < 0 ? argument : argument.left(colon)) + "()";
        if (meta.indexOfMethod(name.constData()) < 0)
            return false;
    }
    return true;
}

}  // namespace

// The meta objects of the classes, for HasNamed; defined with the classes.
const QMetaObject& ControlsTestMeta();
const QMetaObject& FilesTestMeta();
const QMetaObject& QuestionsTestMeta();
const QMetaObject& LongWorkTestMeta();

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    struct Suite {
        const QMetaObject& meta;
        int (*run)(int, char**);
    };
    const Suite suites[] = {{ControlsTestMeta(), RunControlsTests},
                            {FilesTestMeta(), RunFilesTests},
                            {QuestionsTestMeta(), RunQuestionsTests},
                            {LongWorkTestMeta(), RunLongWorkTests}};
    int failed = 0;
    bool ran = false;
    for (const Suite& suite : suites) {
        if (!HasNamed(suite.meta, argc, argv))
            continue;
        ran = true;
        failed += suite.run(argc, argv);
    }
    return !ran ? 1 : failed;
}
