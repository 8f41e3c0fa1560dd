object Form1: TForm
  object PackagePanel1: TPackagePanel
    object Variable1: TVariable
      _ArrayCount = 2000000000
    end
  end
end
