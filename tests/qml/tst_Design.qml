import QtQuick
import QtTest
import Tallowbracken

Item {
    id: root
    width: 600
    height: 400

    Component {
        id: glassComponent
        LiquidGlassModifier {
            width: 200
            height: 100
        }
    }

    Component {
        id: symbolComponent
        SymbolImage {}
    }

    TestCase {
        name: "Design"
        when: windowShown

        function cleanup() {
            Appearance.followSystem()
        }

        function test_every_table_symbol_is_in_the_bundled_font() {
            const names = Symbols.names()
            verify(names.length > 100)
            for (const name of names) {
                if (Symbols.circledLetter(name) !== "")
                    continue
                verify(Symbols.fontHasGlyph(name), name)
            }
        }

        function test_unknown_names_and_letter_circles() {
            const unknown = createTemporaryObject(symbolComponent, root, { name: "no.such.symbol" })
            verify(!Symbols.isKnown("no.such.symbol"))
            verify(Symbols.glyph("no.such.symbol") !== "", "an unknown name still draws a glyph")
            verify(Symbols.fontHasGlyph("no.such.symbol"))
            verify(unknown.implicitWidth > 0)
            compare(Symbols.circledLetter("c.circle"), "c")
            compare(Symbols.glyph("c.circle"), "")
            compare(Symbols.circledLetter("xmark.circle"), "")
            const letter = createTemporaryObject(symbolComponent, root, { name: "g.circle" })
            compare(letter.letter, "g")
        }

        function test_hover_without_interactive_draws_the_resting_surface_data() {
            return [
                { tag: "rounded", shape: LiquidGlassShape.Rounded },
                { tag: "capsule", shape: LiquidGlassShape.Capsule },
                { tag: "circle", shape: LiquidGlassShape.Circle }
            ]
        }

        function test_hover_without_interactive_draws_the_resting_surface(data) {
            const props = ["sheenTop", "sheenBottom", "capsuleFill", "rimTop", "rimMiddle", "rimEnd", "rimWidth"]
            const rest = createTemporaryObject(glassComponent, root, { shape: data.shape })
            const inert = createTemporaryObject(glassComponent, root, { shape: data.shape, isHovered: true })
            const live = createTemporaryObject(glassComponent, root, { shape: data.shape, isHovered: true, interactive: true })
            verify(!inert.highlighted)
            verify(live.highlighted)
            let differs = false
            for (const p of props) {
                compare(inert[p], rest[p], p)
                differs = differs || live[p] !== rest[p]
            }
            verify(differs)
        }

        function test_huge_corner_radius_is_a_pill_with_rounded_layers() {
            const pill = createTemporaryObject(glassComponent, root, { cornerRadius: 999 })
            compare(pill.outlineRadius, 50)
            compare(pill.sheenTop, Theme.dark ? 0.06 : 0.22)
        }

        function test_appearance_switches_every_token() {
            Appearance.dark = false
            const glass = createTemporaryObject(glassComponent, root)
            const lightBackground = String(Theme.windowBackground)
            compare(glass.rimTop, 0.65)
            const lightTint = String(Theme.categoryTint("Dashboard"))
            Appearance.dark = true
            verify(String(Theme.windowBackground) !== lightBackground)
            compare(glass.rimTop, 0.38)
            verify(String(Theme.categoryTint("Dashboard")) !== lightTint)
            compare(Theme.categoryTint("Trash"), Theme.gray)
            compare(Theme.categoryTint(9), Theme.mint)
        }
    }
}
