/*
 * Checks which asset a request path leads to, the content type it gets, and what a context reports
 * about its policy, identity and folders. The resolver tests run on small in-memory sets, so their
 * expected keys do not depend on the built page. The embedded set is used only to check that the
 * real host page inflates and stays cached.
 */
#include <gtest/gtest.h>

#include "app/context.h"
#include "assets/asset_set.h"

namespace plinvoro::assets {
namespace {

// Holds about only as a .html file and docs only as a folder's index, so each fallback has a key
// that nothing else would supply.
AssetSet sample() {
  return AssetSet::from_files({{"/index.html", "host page"},
                               {"/assets/index-abc12345.js", "main module"},
                               {"/assets/pdf.worker-abc12345.mjs", "worker"},
                               {"/about.html", "about page"},
                               {"/docs/index.html", "docs page"}});
}

// Query and fragment do not count, nor does a trailing slash: /about/ gives /about.html. A path
// without a match gets the host page, even one that looks like a script.
TEST(AssetResolver, FallbackOrder) {
  const AssetSet set = sample();
  struct Case {
    const char* request;
    const char* key;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/project/42", "/index.html"},  // routes live in the fragment; anything unknown is the page
      {"/?token=abc#/project/1", "/index.html"},
      {"/assets/index-abc12345.js?v=2", "/assets/index-abc12345.js"},
      {"/assets/index-abc12345.js#x", "/assets/index-abc12345.js"},
      {"/about", "/about.html"},
      {"/about/", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/assets/missing.js", "/index.html"},
  };
  for (const auto& c : cases) {
    const auto asset = set.resolve(c.request);
    // Stops here when nothing is found, as the next line dereferences the result.
    ASSERT_TRUE(asset) << c.request;
    EXPECT_EQ(asset->key, c.key) << c.request;
  }
  EXPECT_EQ(set.resolve("/assets/index-abc12345.js")->content, "main module");
}

TEST(AssetResolver, ContentTypesAndHostPages) {
  const AssetSet set = sample();
  const auto page = set.resolve("/");
  EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
  EXPECT_TRUE(page->host_page);
  const auto module = set.resolve("/assets/index-abc12345.js");
  EXPECT_EQ(module->content_type, "text/javascript");
  EXPECT_FALSE(module->host_page);
  // Browsers refuse a module script that lacks a JavaScript type, so .mjs needs the same one as
  // .js.
  EXPECT_EQ(set.resolve("/assets/pdf.worker-abc12345.mjs")->content_type, "text/javascript");
  EXPECT_EQ(content_type_for("/a.css"), "text/css; charset=utf-8");
  EXPECT_EQ(content_type_for("/cmaps/x.bcmap"), "application/octet-stream");
  EXPECT_EQ(content_type_for("/a.wasm"), "application/wasm");
  // The dot belongs to the folder's name, so the file has no extension and gets the general type.
  EXPECT_EQ(content_type_for("/dir.v2/file"), "application/octet-stream");
}

// Without /index.html the fallback has nothing to give, but exact keys still resolve.
TEST(AssetResolver, MissingHostPageIsNotFound) {
  const AssetSet set = AssetSet::from_files({{"/a.js", "x"}});
  EXPECT_FALSE(set.resolve("/"));
  EXPECT_TRUE(set.resolve("/a.js"));
}

TEST(EmbeddedAssets, HostPageInflatesAndStaysCached) {
  const AssetSet set = AssetSet::embedded();
  const auto first = set.resolve("/index.html");
  ASSERT_TRUE(first);
  EXPECT_NE(first->content.find("<html"), std::string_view::npos);
  // Compares addresses, not text: both paths must hand out the same buffer.
  EXPECT_EQ(set.resolve("/")->content.data(), first->content.data());  // inflated once
  for (const auto& key : set.keys()) EXPECT_TRUE(set.resolve(key)) << key;
}

TEST(ContentSecurityPolicy, OwnOriginForIpc) {
  app::Environment env;
  // Only the home is set, so the folders expected below are the defaults beneath it.
  env.home = "/nonexistent-home";
  const auto context = app::Context::build(env, AssetSet::from_files({}));
  EXPECT_EQ(context->csp(),
            "default-src 'self'; script-src 'self' blob:; worker-src 'self' blob:; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'");
  EXPECT_EQ(context->identity().version, PLINVORO_VERSION);
  EXPECT_EQ(context->data_dir(), "/nonexistent-home/.local/share/com.varumbo.plinvoro");
  EXPECT_EQ(context->log_dir(), "/nonexistent-home/.local/state/com.varumbo.plinvoro/logs");
  EXPECT_EQ(context->window().title, "Plinvoro - 建設工程表");
}

}  // namespace
}  // namespace plinvoro::assets
