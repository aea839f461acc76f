// Extracting the links of a tree of 10,000 Markdown files (about 50 MB) read one by one from a
// temporary folder, as a check of a docs tree would; and Markdown nested deeper and deeper,
// whose time should grow with its size alone.
#include "bench_size.h"
#include "document_links.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace tarnwick::bench {

namespace {

// About 5 KB of a README's Markdown: headings, paragraphs with inline, reference and bare
// links, a code block and a table.
QByteArray MarkdownFile(int file) {
    const QByteArray n = QByteArray::number(file);
    QByteArray text = "# Project " + n +
                      "\n\nAn introduction with a [home page](https://example.org/" + n +
                      ") and [the docs][docs].\n\n";
    for (int section = 0; section < 8; ++section) {
        const QByteArray s = QByteArray::number(section);
        text += "## Section " + s + "\n\nSome words about section " + s +
                ", see [the guide](guide/" + s + ".md#part-" + s + ") or https://host" +
                QByteArray::number((file + section) % 500) + ".example/page/" + n + "/" + s +
                ". It goes on for a while so that the file has the length of a real one, "
                "and *emphasis* with `code` in between.\n"
                "A second line with <https://angle.example/" +
                n + "/" + s + "> and www.example.com/w/" + s +
                ".\n\n"
                "```\n[not a link](https://code.example/)\n```\n\n"
                "| Name | Link |\n|------|------|\n| one | [t](https://table.example/" +
                s +
                ") |\n| two | plain |\n\n"
                "- item [one](https://list.example/1)\n- item [two](https://list.example/2)\n"
                "  more text in the item, long enough to wrap in an editor window.\n\n"
                "> A quote that links to [elsewhere](../other/" +
                s + ".md).\n\n";
    }
    text += "[docs]: https://docs.example/" + n + "\n";
    return text;
}

struct Tree {
    QTemporaryDir dir;
    QStringList files;
    qint64 bytes = 0;
};

const Tree& MarkdownTree(int files) {
    static std::unique_ptr<Tree> tree;
    if (!tree || tree->files.size() != files) {
        tree = std::make_unique<Tree>();
        for (int i = 0; i < files; ++i) {
            const QString path = tree->dir.filePath(QStringLiteral("doc-%1.md").arg(i));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                return *tree;
            }
            tree->bytes += file.write(MarkdownFile(i));
            tree->files.append(path);
        }
    }
    return *tree;
}

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Every file read whole, its links kept (as a check needs them), the bytes dropped.
void BM_MarkdownTreeLinks(benchmark::State& state) {
    const Tree& tree = MarkdownTree(static_cast<int>(state.range(0)));
    const double before = PeakRssMiB();
    qsizetype found = 0;
    for (auto _ : state) {
        QList<DocumentLink> links;
        for (const QString& path : tree.files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("a file of the tree cannot be read");
                return;
            }
            links += ExtractLinks(file.readAll(), DocumentKind::Markdown).links;
        }
        found = links.size();
        benchmark::DoNotOptimize(links.data());
    }
    state.counters["files"] = static_cast<double>(tree.files.size());
    state.counters["MB"] = static_cast<double>(tree.bytes) / 1e6;
    state.counters["links"] = static_cast<double>(found);
    state.counters["peak_rss_MiB"] = PeakRssMiB();
    state.counters["peak_growth_MiB"] = PeakRssMiB() - before;
    state.SetBytesProcessed(state.iterations() * tree.bytes);
}
BENCHMARK(BM_MarkdownTreeLinks)
    ->Arg(SizeOr(5'000, 5))
    ->Arg(SizeOr(10'000, 10))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Apply(OnceInSmokeRun);

// One file of `range(0)` MB made of the tree's files one after another: what a big file costs
// beyond its bytes and its links (the parser's tree of the whole file, freed at the end).
void BM_BigMarkdownFile(benchmark::State& state) {
    const qint64 size = state.range(0) * 1'000'000;
    QByteArray text;
    for (int i = 0; text.size() < size; ++i) {
        text += MarkdownFile(i);
    }
    const double before = PeakRssMiB();
    qsizetype found = 0;
    for (auto _ : state) {
        found = ExtractLinks(text, DocumentKind::Markdown).links.size();
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["links"] = static_cast<double>(found);
    state.counters["peak_growth_MiB"] = PeakRssMiB() - before;
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_BigMarkdownFile)->Arg(SizeOr(50, 1))->Unit(benchmark::kMillisecond)->Iterations(1);

// One link inside quotes, lists, brackets or emphasis nested `depth` deep.
QByteArray Nested(int shape, int depth) {
    const QByteArray link = "[end](https://example.org/end)";
    switch (shape) {
        case 0:
            return QByteArray("> ").repeated(depth) + link;
        case 1:
            return QByteArray("- ").repeated(depth) + link;
        case 2:
            return QByteArray("[").repeated(depth) + link + QByteArray("]").repeated(depth);
        default:
            return QByteArray("*a ").repeated(depth) + link + QByteArray(" a*").repeated(depth);
    }
}

void NestedMarkdown(benchmark::State& state, int shape) {
    const int depth = static_cast<int>(state.range(0));
    const QByteArray input = Nested(shape, depth);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtractLinks(input, DocumentKind::Markdown).links.size());
    }
    state.SetComplexityN(depth);
}
void BM_NestedQuotes(benchmark::State& state) {
    NestedMarkdown(state, 0);
}
void BM_NestedLists(benchmark::State& state) {
    NestedMarkdown(state, 1);
}
void BM_NestedBrackets(benchmark::State& state) {
    NestedMarkdown(state, 2);
}
void BM_NestedEmphasis(benchmark::State& state) {
    NestedMarkdown(state, 3);
}
void NestedSizes(benchmark::internal::Benchmark* b) {
    b->Arg(SizeOr(100'000, 100))
        ->Arg(SizeOr(200'000, 200))
        ->Arg(SizeOr(400'000, 400))
        ->Unit(benchmark::kMillisecond)
        ->Complexity()
        ->Apply(OnceInSmokeRun);
}
BENCHMARK(BM_NestedQuotes)->Apply(NestedSizes);
BENCHMARK(BM_NestedLists)->Apply(NestedSizes);
BENCHMARK(BM_NestedBrackets)->Apply(NestedSizes);
BENCHMARK(BM_NestedEmphasis)->Apply(NestedSizes);

}  // namespace

}  // namespace tarnwick::bench

BENCHMARK_MAIN();
